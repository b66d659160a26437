// Controls: lists of rings and combo boxes, pictures, text boxes and the conversions of
// string controls.

#include "userint.h"

#include "picturectrl.h"
#include "textctrl.h"
#include "userint_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace ui {

// Carries out the list, picture, text box and conversion operations by looking up the control and
// handing the work to it. Pictures and string controls are reached by a cast to their class, while
// list operations go through the general control interface. The getters pass each failure through
// Fail, which clears the output if there is one.
int DisplayImageFile(int panel, int control, const QString& fileName) {
    int error = 0;
    auto* picture = dynamic_cast<PictureControl*>(Lookup(panel, control, &error));
    // The cast gives nullptr both for a failed lookup and for a control of another class. Only the
    // lookup sets error, so an error still at 0 means the wrong class and becomes UIE_BAD_VALUE.
    if (picture == nullptr) {
        return error < 0 ? error : UIE_BAD_VALUE;
    }
    // A name that is not found from the working directory is looked up beside the panel file.
    QString path = fileName;
    if (QFileInfo(path).isRelative() && !QFileInfo::exists(path)) {
        // FindPanel cannot give nullptr here, because the lookup above has just found a control on
        // this panel.
        path = QDir(FindPanel(panel)->Directory()).filePath(fileName);
    }
    QImage image;
    // The image is loaded into a local first, so a file that cannot be read leaves the picture on
    // display unchanged.
    if (!image.load(path)) {
        return UIE_FILE;
    }
    picture->SetImage(image);
    return 0;
}

int DisplayImage(int panel, int control, const QImage& image) {
    int error = 0;
    auto* picture = dynamic_cast<PictureControl*>(Lookup(panel, control, &error));
    if (picture == nullptr) {
        return error < 0 ? error : UIE_BAD_VALUE;
    }
    picture->SetImage(image);
    return 0;
}

int ResetTextBox(int panel, int control, const QString& text) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr) {
        return error;
    }
    // Tested by kind, so other controls that hold text are refused too.
    return c->Kind() == CtrlKind::TextBox ? c->SetText(text) : UIE_BAD_VALUE;
}

int InsertListItem(int panel, int control, int index, const QString& label, int value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    // There is no kind test here: the control decides whether it has a list, and its code is
    // returned as it is.
    return c != nullptr ? c->InsertItem(index, label, value) : error;
}

int DeleteListItem(int panel, int control, int index, int count) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    return c != nullptr ? c->DeleteItems(index, count) : error;
}

int GetNumListItems(int panel, int control, int* count) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || count == nullptr) {
        // A failed lookup takes precedence over a null output pointer when both apply. Fail
        // accepts the null pointer and then just returns the code.
        return Fail(count, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const int n = c->ItemCount();
    // A negative item count means that the control has no list, unlike 0, which is an empty list.
    if (n < 0) {
        return Fail(count, UIE_BAD_VALUE);
    }
    *count = n;
    return 0;
}

int GetValueFromIndex(int panel, int control, int index, int* value) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || value == nullptr) {
        return Fail(value, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const int result = c->ItemValue(index, value);
    // Fail resets the output whatever ItemValue may have written before it failed. A result of 0
    // or more is reported as plain 0.
    return result < 0 ? Fail(value, result) : 0;
}

int GetLabelFromIndex(int panel, int control, int index, QString* label) {
    int error = 0;
    Control* c = Lookup(panel, control, &error);
    if (c == nullptr || label == nullptr) {
        return Fail(label, c == nullptr ? error : UIE_BAD_VALUE);
    }
    const int result = c->ItemLabel(index, label);
    return result < 0 ? Fail(label, result) : 0;
}

int ConvertToComboBox(int panel, int control) {
    int error = 0;
    auto* string = dynamic_cast<StringControl*>(Lookup(panel, control, &error));
    if (string == nullptr) {
        return error < 0 ? error : UIE_BAD_VALUE;
    }
    return string->ConvertToComboBox();
}

int ConvertToPasswordField(int panel, int control, QChar maskChar, int maxLength) {
    int error = 0;
    auto* string = dynamic_cast<StringControl*>(Lookup(panel, control, &error));
    if (string == nullptr) {
        return error < 0 ? error : UIE_BAD_VALUE;
    }
    return string->ConvertToPasswordField(maskChar, maxLength);
}

} // namespace ui
