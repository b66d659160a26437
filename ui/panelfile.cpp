/*
 * Turns the JSON text of a panel file into panel and control descriptions, or into one message
 * that tells where the text is wrong. ReadPanelFile loads the bytes and hands them to
 * ParsePanelFile, which goes down from the top level through ReadPanel to ReadControl, with a
 * JsonReader for the object at each level. All levels share one Fault; the loops end once it is
 * set, and the partly filled result is then dropped. A caller's output is therefore written only
 * after the whole text has passed.
 */
#include "paneldesc.h"

#include "jsonreader.h"
#include "panelkinds.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>

namespace ui {

namespace {

// Returns a partly filled description once the fault is set, so the caller must test the fault
// before using it. index counts from 0 and messages count from 1: index 0 is reported as "control
// #1".
ControlDesc ReadControl(const QJsonValue& value, const QString& panelWhere, int index,
                        Fault* fault) {
    ControlDesc c;
    if (!value.isObject()) {
        fault->Set(
            QStringLiteral("%1, control #%2: must be an object").arg(panelWhere).arg(index + 1));
        return c;
    }
    const QJsonObject obj = value.toObject();
    JsonReader r(obj, QStringLiteral("%1, control #%2").arg(panelWhere).arg(index + 1), fault);
    c.id = r.Int("id", std::nullopt, 1, std::numeric_limits<int>::max());
    c.name = r.String("name", QString());
    if (fault->Failed()) {
        return c;
    }
    // Later messages name the control by its number instead of its position: id 7 with the name
    // "start" gives "control 7 (start)". This has to wait until both keys were read without a
    // fault.
    r.SetWhere(c.name.isEmpty()
                   ? QStringLiteral("%1, control %2").arg(panelWhere).arg(c.id)
                   : QStringLiteral("%1, control %2 (%3)").arg(panelWhere).arg(c.id).arg(c.name));
    const QString kind = r.String("kind", std::nullopt);
    if (fault->Failed()) {
        return c;
    }
    const std::optional<CtrlKind> k = CtrlKindFromName(kind);
    if (!k) {
        r.Fail("kind", QStringLiteral("unknown kind \"%1\"").arg(kind));
        return c;
    }
    // The kind must be settled before ReadKindKeys, which switches on it.
    c.kind = *k;
    c.label = r.String("label", QString());
    c.top = r.Int("top", std::nullopt, -10000, 10000);
    c.left = r.Int("left", std::nullopt, -10000, 10000);
    c.width = r.Int("width", 0, 0, 10000);
    c.height = r.Int("height", 0, 0, 10000);
    c.callback = r.String("callback", QString());
    c.visible = r.Bool("visible", true);
    c.dimmed = r.Bool("dimmed", false);
    const QString mode = r.String("mode", QStringLiteral("normal"));
    if (mode == u"normal") {
        c.mode = MODE_NORMAL;
    } else if (mode == u"indicator") {
        c.mode = MODE_INDICATOR;
    } else if (mode == u"hot") {
        // After an earlier fault the mode text may mean nothing, so it is only judged while no
        // fault is set.
        c.mode = MODE_HOT;
    } else if (!fault->Failed()) {
        r.Fail(
            "mode",
            QStringLiteral("must be \"normal\", \"indicator\" or \"hot\", not \"%1\"").arg(mode));
    }
    c.color = r.Colour("color");
    c.textColor = r.Colour("textColor");
    // The fallback 0 lies outside 1..200, which keeps it apart from the sizes a file may ask for.
    c.pointSize = r.Int("pointSize", 0, 1, 200);
    c.shortcut = r.String("shortcut", QString());
    if (!fault->Failed() && !c.shortcut.isEmpty()) {
        c.shortcutKey = ParseShortcut(c.shortcut);
        // A result of 0 means that the text names no usable key. An empty shortcut never gets here
        // and leaves shortcutKey as it was.
        if (c.shortcutKey == 0) {
            r.Fail("shortcut",
                   QStringLiteral("\"%1\" is not a key this program binds").arg(c.shortcut));
        }
    }
    // The text is not kept; reading it marks "help" as a known key for RejectUnread.
    r.String("help", QString());
    if (!fault->Failed()) {
        ReadKindKeys(r, c);
    }
    // This has to follow ReadKindKeys, or the keys of the kind itself would count as unread.
    // "items", for example, is read for a ring but stays unread for a toggle, where it is refused.
    if (!fault->Failed()) {
        r.RejectUnread(QStringLiteral(" for a control of kind \"%1\"").arg(kind));
    }
    return c;
}

PanelDesc ReadPanel(const QJsonValue& value, int index, Fault* fault) {
    PanelDesc p;
    if (!value.isObject()) {
        fault->Set(QStringLiteral("panel #%1: must be an object").arg(index + 1));
        return p;
    }
    JsonReader r(value.toObject(), QStringLiteral("panel #%1").arg(index + 1), fault);
    p.resource = r.Int("resource", std::nullopt, 1, std::numeric_limits<int>::max());
    p.constant = r.String("constant", std::nullopt);
    if (fault->Failed()) {
        return p;
    }
    r.SetWhere(QStringLiteral("panel %1 (%2)").arg(p.resource).arg(p.constant));
    p.title = r.String("title", QString());
    p.callback = r.String("callback", QString());
    p.top = r.Int("top", 0, -10000, 10000);
    p.left = r.Int("left", 0, -10000, 10000);
    p.width = r.Int("width", std::nullopt, 1, 10000);
    p.height = r.Int("height", std::nullopt, 1, 10000);
    p.background = r.Colour("background");
    p.scalable = r.Bool("scalable", false);
    r.String("help", QString());
    const QJsonArray controls = r.Array("controls", true);
    // The panel's own keys have all been read by now; the control objects get readers of their
    // own.
    r.RejectUnread(QStringLiteral(" for a panel"));
    // Numbers and names must be unique within one panel only; another panel starts with empty
    // sets.
    QSet<int> ids;
    QSet<QString> names;
    for (qsizetype i = 0; i < controls.size() && !fault->Failed(); ++i) {
        ControlDesc c = ReadControl(controls[i], r.Where(), int(i), fault);
        if (fault->Failed()) {
            break;
        }
        if (ids.contains(c.id)) {
            fault->Set(
                QStringLiteral("%1: control number %2 is used twice").arg(r.Where()).arg(c.id));
        } else if (!c.name.isEmpty() && names.contains(c.name)) {
            fault->Set(
                QStringLiteral("%1: control name \"%2\" is used twice").arg(r.Where(), c.name));
        }
        ids.insert(c.id);
        // Empty names go into the set too, but the test above skips them, so several controls may
        // stay unnamed.
        names.insert(c.name);
        p.controls.append(std::move(c));
    }
    return p;
}

} // namespace

// The pointer leads into the controls list and is valid only until that list changes or goes away.
// An unknown number gives nullptr.
const ControlDesc* PanelDesc::FindControl(int id) const {
    for (const ControlDesc& c : controls) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

const PanelDesc* PanelFileDesc::FindResource(int resource) const {
    for (const PanelDesc& p : panels) {
        if (p.resource == resource) {
            return &p;
        }
    }
    return nullptr;
}

// Both out and error may be null. *out is replaced only on success and *error is written only on
// failure, so the caller's old description survives a bad text.
bool ParsePanelFile(const QByteArray& json, PanelFileDesc* out, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    Fault fault;
    if (parseError.error != QJsonParseError::NoError) {
        const QByteArray before = json.left(parseError.offset);
        const qsizetype line = before.count('\n') + 1;
        const qsizetype column = parseError.offset - (before.lastIndexOf('\n') + 1) + 1;
        fault.Set(QStringLiteral("line %1, column %2: %3")
                      .arg(line)
                      .arg(column)
                      .arg(parseError.errorString()));
    } else if (!doc.isObject()) {
        fault.Set(QStringLiteral("the file must hold one JSON object"));
    }
    PanelFileDesc result;
    if (!fault.Failed()) {
        JsonReader r(doc.object(), QStringLiteral("top level"), &fault);
        const QString format = r.String("format", std::nullopt);
        if (!fault.Failed() && format != u"pelko-panels") {
            r.Fail("format", QStringLiteral("must be \"pelko-panels\", not \"%1\"").arg(format));
        }
        // The range is wider than the one supported version so that a file with version 2 gets the
        // message below instead of a range message.
        const int version = r.Int("version", std::nullopt, 0, std::numeric_limits<int>::max());
        if (!fault.Failed() && version != 1) {
            r.Fail(
                "version",
                QStringLiteral("%1 is not supported; this program reads version 1").arg(version));
        }
        r.String("help", QString());
        const QJsonArray panels = r.Array("panels", true);
        r.RejectUnread(QString());
        QSet<int> resources;
        QSet<QString> constants;
        for (qsizetype i = 0; i < panels.size() && !fault.Failed(); ++i) {
            PanelDesc p = ReadPanel(panels[i], int(i), &fault);
            if (fault.Failed()) {
                break;
            }
            // Resource numbers and constants must be unique across the whole file, unlike control
            // numbers. In the message one arg call fills both places marked %1.
            if (resources.contains(p.resource)) {
                fault.Set(QStringLiteral("panel %1 (%2): resource number %1 is used twice")
                              .arg(p.resource)
                              .arg(p.constant));
            } else if (constants.contains(p.constant)) {
                fault.Set(QStringLiteral("panel %1 (%2): constant \"%2\" is used twice")
                              .arg(p.resource)
                              .arg(p.constant));
            }
            resources.insert(p.resource);
            constants.insert(p.constant);
            result.panels.append(std::move(p));
        }
    }
    if (fault.Failed()) {
        if (error != nullptr) {
            *error = fault.text;
        }
        return false;
    }
    if (out != nullptr) {
        *out = std::move(result);
    }
    return true;
}

bool ReadPanelFile(const QString& path, PanelFileDesc* out, QString* error) {
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: cannot be read (%2)").arg(name, file.errorString());
        }
        return false;
    }
    QString why;
    if (!ParsePanelFile(file.readAll(), out, &why)) {
        if (error != nullptr) {
            *error = QStringLiteral("%1: %2").arg(name, why);
        }
        return false;
    }
    if (out != nullptr) {
        // Only this function knows the path, so a description parsed straight from bytes has no
        // directory set by the parser. The path is made absolute so that a later change of the
        // working directory does not matter.
        out->directory = QFileInfo(path).absolutePath();
    }
    return true;
}

} // namespace ui
