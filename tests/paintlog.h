#pragma once

// Counts the paints of widgets and keeps what each one showed when it was painted: the
// text of a display or label, the newest point of a strip chart. A test feeds frames,
// then reads how often each widget was painted and whether its last paint showed the
// last frame. Paints are counted, not timed.

#include "ui/chartctrl.h"
#include "ui/timer.h"

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace testpaint {

struct Paint {
    double at;     // ui::Timer() when the paint began
    QString shown; // the text of a label, the newest point of a strip chart's first trace
};

class PaintLog final : public QObject {
public:
    // Watches root and every widget inside it.
    void Watch(QWidget* root) {
        root->installEventFilter(this);
        for (QWidget* w : root->findChildren<QWidget*>()) {
            w->installEventFilter(this);
        }
    }

    const std::vector<Paint>& Of(const QWidget* w) const {
        static const std::vector<Paint> none;
        const auto it = paints.find(w);
        return it == paints.end() ? none : it->second;
    }

    // The most paints one watched widget had from `from` on, before `to`; which one, with
    // its object class, in *who.
    int MostPaintsIn(double from, double to, QString* who = nullptr) const {
        int most = 0;
        for (const auto& [w, list] : paints) {
            int n = 0;
            for (const Paint& p : list) {
                n += p.at >= from && p.at < to ? 1 : 0;
            }
            if (n > most) {
                most = n;
                if (who != nullptr) {
                    *who = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                           w->objectName();
                }
            }
        }
        return most;
    }

    // Whether w was painted at `from` or later.
    bool PaintedSince(const QWidget* w, double from) const {
        const std::vector<Paint>& list = Of(w);
        return !list.empty() && list.back().at >= from;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* w = static_cast<QWidget*>(watched);
            QString shown;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                shown = label->text();
            } else if (auto* chart = dynamic_cast<ui::StripChartView*>(w)) {
                const int n = chart->data.Count();
                shown = n > 0 ? QString::number(chart->data.At(0, n - 1)) : QString();
            }
            paints[w].push_back({ui::Timer(), shown});
        }
        return false;
    }

private:
    std::map<const QWidget*, std::vector<Paint>> paints;
};

} // namespace testpaint
