#include "numericctrl.h"

#include "userint.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>

#include <cmath>

namespace ui {

// A vertical level: the share of min..max that the value reaches, filled from the bottom.
class LevelBar final : public QWidget {
public:
    LevelBar(BarControl* owner_, QWidget* parent) : QWidget(parent), owner(owner_) {
        // Every pixel is painted below: what lies beneath is not painted first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QSize sizeHint() const override { return {28, 100}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect frame = rect().adjusted(0, 0, -1, -1);
        painter.fillRect(frame, palette().color(QPalette::Base));
        const NumericDesc& n = owner->Desc().numeric;
        const double span = n.max - n.min;
        const double share = span > 0 ? std::clamp((owner->Value() - n.min) / span, 0.0, 1.0) : 0.0;
        const int h = static_cast<int>(std::lround(share * (frame.height() - 1)));
        const QColor fill =
            owner->Desc().color != NO_COLOUR && owner->Desc().color != VAL_TRANSPARENT
                ? ToQColor(owner->Desc().color)
                : QColor(0x3A, 0x7B, 0xD5);
        painter.fillRect(QRect(frame.left() + 1, frame.bottom() - h, frame.width() - 1, h),
                         owner->Faded() ? FadedFill().darker(115)
                         : isEnabled()  ? fill
                                        : fill.lighter(160));
        // The outline as four filled lines: a stroked rectangle costs the raster engine
        // many times more, and the bars are repainted with every live frame.
        const QColor outline(0x80, 0x80, 0x80);
        const QRect r = rect();
        painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), outline);
        painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), outline);
        painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), outline);
        painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), outline);
    }

private:
    BarControl* owner;
};

SlideControl::SlideControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : NumericBase(desc_, panelHandle_, parent) {
    auto* box = new QWidget(this);
    slider = new QSlider(Qt::Horizontal, box);
    readout = new QLabel(box);
    readout->setTextFormat(Qt::PlainText);
    readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QFontMetrics metrics(readout->font());
    readout->setMinimumWidth(std::max(metrics.horizontalAdvance(Format(desc.numeric.max)),
                                      metrics.horizontalAdvance(Format(desc.numeric.min))) +
                             6);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(slider, 1);
    layout->addWidget(readout);
    // The slider is set only by the program or by the operator's hand; the wheel passing
    // over the panel must not move the power.
    slider->setFocusPolicy(Qt::StrongFocus);
    connect(slider, &QSlider::valueChanged, this, &SlideControl::SliderMoved);
    connect(slider, &QSlider::sliderReleased, this, [this] {
        if (value != committed) {
            committed = value;
            PostCommit(true);
        }
    });
    committed = value;
    SetField(box, LabelPlace::Above);
    UpdateSliderRange();
    ShowValue();
}

double SlideControl::Scale() const {
    // Slider positions are ints: tenths for one digit after the point, and so on, as far
    // as the range still fits into them.
    const double extent = std::max(std::abs(desc.numeric.min), std::abs(desc.numeric.max));
    double scale = std::pow(10.0, desc.numeric.precision);
    while (scale > 1 && extent * scale > 1e9) {
        scale /= 10;
    }
    return extent * scale > 1e9 ? 1e9 / extent : scale;
}

void SlideControl::UpdateSliderRange() {
    const double scale = Scale();
    fromProgram = true;
    slider->setRange(static_cast<int>(std::lround(desc.numeric.min * scale)),
                     static_cast<int>(std::lround(desc.numeric.max * scale)));
    slider->setSingleStep(
        std::max(1, static_cast<int>(std::lround(desc.numeric.increment * scale))));
    slider->setPageStep(
        std::max(slider->singleStep(), (slider->maximum() - slider->minimum()) / 10));
    fromProgram = false;
}

void SlideControl::SliderMoved(int position) {
    if (fromProgram || !Operable()) {
        return;
    }
    const double v = Coerce(position / Scale());
    value = v;
    readout->setText(Format(value));
    // While the operator drags, the value only settles when the slider is let go.
    if (mode == MODE_HOT || !slider->isSliderDown()) {
        if (value != committed) {
            committed = value;
            PostCommit(true);
        }
    }
}

void SlideControl::ShowValue() {
    UpdateSliderRange();
    fromProgram = true;
    slider->setValue(static_cast<int>(
        std::lround(std::clamp(value, desc.numeric.min, desc.numeric.max) * Scale())));
    fromProgram = false;
    readout->setText(Format(value));
    committed = value;
}

void SlideControl::ApplyMode() {
    const bool indicator = mode == MODE_INDICATOR;
    slider->setAttribute(Qt::WA_TransparentForMouseEvents, indicator);
    slider->setFocusPolicy(indicator ? Qt::NoFocus : Qt::StrongFocus);
}

BarControl::BarControl(const ControlDesc& desc_, int panelHandle_, QWidget* parent)
    : NumericBase(desc_, panelHandle_, parent), bar(new LevelBar(this, this)) {
    SetField(bar, LabelPlace::Above);
}

void BarControl::ShowValue() {
    bar->update();
}

void BarControl::ApplyFaded() {
    bar->update();
}

void BarControl::ApplyLook() {
    QPalette p = bar->palette();
    p.setColor(QPalette::Base, Qt::white);
    bar->setPalette(p);
    bar->update();
}

} // namespace ui
