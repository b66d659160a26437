/*
 * Hands out a chart's contents as columns of numbers or as a picture. Panel and control numbers
 * are looked up first as a strip chart and then as a graph. A picture at the size on screen is
 * grabbed from the live view; for another size a second view is filled with the same contents,
 * laid out and rendered off screen, so the one on screen is not resized.
 */
#include "chartexport.h"

#include "chartctrl.h"
#include "repaintpacer.h"
#include "userint_lookup.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace ui {

namespace {

// Fills the cells of a column that lie beside another plot's X values.
constexpr double missing = std::numeric_limits<double>::quiet_NaN();

// The text size of a picture drawn anew: in proportion to its area, within reason.
QFont FontFor(const QWidget* shown, QSize size) {
    QFont font = shown->font();
    const double area = double(size.width()) * size.height();
    const double shownArea = std::max(1.0, double(shown->width()) * shown->height());
    // The root turns a ratio of areas into one of lengths: a 300 by 150 chart drawn at 600 by 300
    // has four times the area and gets text twice as large.
    const double scale = std::clamp(std::sqrt(area / shownArea), 0.5, 4.0);
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

QImage Draw(QWidget* copy, const QWidget* shown, QSize size) {
    copy->setAttribute(Qt::WA_DontShowOnScreen);
    copy->setFont(FontFor(shown, size));
    copy->resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it is filled before the widget is rendered over it.
    image.fill(Qt::white);
    copy->render(&image);
    return image;
}

// A view of the chart's own kind holding what it shows, to be laid out at another size.
std::unique_ptr<QWidget> CopyOf(const StripChartControl& strip) {
    // What affects the look is copied field by field, so a new public setting of the view has to
    // be added here as well. The private paint caches are left out, as they belong to the old
    // size.
    const StripChartView* view = strip.View();
    auto copy = std::make_unique<StripChartView>(strip.Desc(), nullptr);
    copy->data = view->data;
    copy->y = view->y;
    copy->texts = view->texts;
    copy->colours = view->colours;
    copy->traceLooks = view->traceLooks;
    copy->xFirst = view->xFirst;
    copy->faded = view->faded;
    return copy;
}

std::unique_ptr<QWidget> CopyOf(const GraphControl& graph) {
    const GraphView* view = graph.View();
    auto copy = std::make_unique<GraphView>(graph.Desc(), nullptr);
    copy->data = view->data;
    copy->x = view->x;
    copy->y = view->y;
    copy->texts = view->texts;
    copy->yMinSpan = view->yMinSpan;
    return copy;
}

// As shown (no size, or the size on screen), or a copy drawn at size.
template <typename ChartControl> QImage Picture(const ChartControl& chart, QSize size) {
    QWidget* view = chart.View();
    // A size with a width or height of zero or less counts as empty and also means as shown.
    if (size.isEmpty() || size == view->size()) {
        return view->grab().toImage();
    }
    std::unique_ptr<QWidget> copy = CopyOf(chart);
    // The copy has no parent from which to inherit a disabled state, so the state is set by hand.
    copy->setEnabled(view->isEnabled());
    return Draw(copy.get(), view, size);
}

void StripValues(const StripChartView* view, ChartValues* values) {
    const StripData& data = view->data;
    for (int i = 0; i < data.Count(); ++i) {
        // Points are numbered on from the oldest on screen: with xFirst 40, three samples get 40,
        // 41 and 42.
        values->x << view->xFirst + i;
    }
    for (int t = 0; t < data.Traces(); ++t) {
        values->columns << data.Trace(t);
        values->names << (t < view->texts.legend.size() ? view->texts.legend[t].label : QString());
    }
}

void GraphValues(const GraphView* view, ChartValues* values) {
    const std::vector<GraphPlot>& plots = view->data.Plots();
    const std::vector<QPointF>& points = view->data.Points();
    const auto xOf = [&](const GraphPlot& p) {
        QList<double> x;
        for (qsizetype i = p.first; i < p.first + p.count; ++i) {
            x << points[size_t(i)].x();
        }
        return x;
    };
    // The X values must match exactly, in number as well as value, for the plots to share one X
    // column.
    const bool sameX = !plots.empty() && std::all_of(plots.begin(), plots.end(), [&](const GraphPlot& p) {
        return xOf(p) == xOf(plots.front());
    });
    if (sameX) {
        values->x = xOf(plots.front());
    }
    for (size_t k = 0; k < plots.size(); ++k) {
        const GraphPlot& p = plots[k];
        QList<double> column;
        if (!sameX) {
            // Below the rows of the plots before it, beside nothing.
            column = QList<double>(values->x.size(), missing);
            // The padding above is measured before these values are added. Plots with X 0, 1 and
            // 2, 3 give X 0, 1, 2, 3, and the second column is two gaps followed by its two
            // values. A column ends with its plot's last point, so an earlier one can be shorter
            // than X.
            values->x += xOf(p);
        }
        for (qsizetype i = p.first; i < p.first + p.count; ++i) {
            column << points[size_t(i)].y();
        }
        values->columns << column;
        QString name;
        for (const LegendEntry& e : view->texts.legend) {
            // Plots carry no name of their own, so the legend is searched by colour. The last
            // match wins, and without one the name stays empty.
            if (e.colour == ToQColor(p.colour)) {
                name = e.label;
            }
        }
        values->names << name;
    }
}

} // namespace

// The result is emptied before the lookup, so after a failed lookup the caller finds no values
// from an earlier call.
int GetChartValues(int panel, int control, ChartValues* values) {
    if (values == nullptr) {
        return UIE_BAD_VALUE;
    }
    *values = {};
    int error = 0;
    if (auto* strip = LookupAs<StripChartControl>(panel, control, &error)) {
        StripValues(strip->View(), values);
        return 0;
    }
    // UIE_BAD_VALUE is the one lookup error after which the control is tried as a graph; others go
    // straight back to the caller.
    if (error != UIE_BAD_VALUE) {
        return error;
    }
    GraphControl* graph = LookupAs<GraphControl>(panel, control, &error);
    if (graph == nullptr) {
        return error;
    }
    PrepareWaitingNow(); // the plots as the data stand now
    GraphValues(graph->View(), values);
    return 0;
}

QSize ChartSize(int panel, int control) {
    int error = 0;
    if (auto* strip = LookupAs<StripChartControl>(panel, control, &error)) {
        return strip->View()->size();
    }
    if (auto* graph = LookupAs<GraphControl>(panel, control, &error)) {
        return graph->View()->size();
    }
    // The default QSize is empty, which tells the caller that neither kind of chart was found.
    return {};
}

int RenderChartImage(int panel, int control, QSize size, QImage* image) {
    // The limit applies per side and keeps the image within 1.6 GB at 4 bytes a pixel. An empty
    // size passes, since it asks for the size on screen.
    if (image == nullptr || (!size.isEmpty() && (size.width() > 20000 || size.height() > 20000))) {
        return UIE_BAD_VALUE;
    }
    PrepareWaitingNow();
    int error = 0;
    if (auto* strip = LookupAs<StripChartControl>(panel, control, &error)) {
        *image = Picture(*strip, size);
        return 0;
    }
    if (error != UIE_BAD_VALUE) {
        return error;
    }
    GraphControl* graph = LookupAs<GraphControl>(panel, control, &error);
    if (graph == nullptr) {
        return error;
    }
    *image = Picture(*graph, size);
    return 0;
}

} // namespace ui
