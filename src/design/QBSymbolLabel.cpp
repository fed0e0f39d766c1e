#include "design/QBSymbolLabel.h"

#include "design/QBMotion.h"
#include "design/QBPaint.h"
#include "design/QBSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

// One cycle of the variable-colour effect, and the opacity of unlit layers.
constexpr int variableColorCycleMs = 1500;
constexpr qreal dimmedOpacity = 0.3;

// A layer of a symbol as a region of its 24-unit drawing: a ring around a
// centre, left and right of a vertical band kept out (the antenna's mast).
struct SymbolLayer {
    qreal inner, outer;
};
struct SymbolLayers {
    QPointF centre;
    qreal bandHalfWidth;
    QList<SymbolLayer> layers; // in the order they light up
};

std::optional<SymbolLayers> layersOf(const QString &name)
{
    if (name == QLatin1String("antenna.radiowaves.left.and.right"))
        return SymbolLayers{QPointF(12, 9.6), 2.0, {{3.0, 7.0}, {7.0, 11.5}}};
    return std::nullopt;
}

QPainterPath layerPath(const SymbolLayers &all, const SymbolLayer &layer)
{
    QPainterPath ring;
    ring.addEllipse(all.centre, layer.outer, layer.outer);
    QPainterPath hole;
    hole.addEllipse(all.centre, layer.inner, layer.inner);
    QPainterPath band;
    band.addRect(QRectF(all.centre.x() - all.bandHalfWidth, 0, 2 * all.bandHalfWidth, 24));
    return ring.subtracted(hole).subtracted(band);
}

// How lit layer `k` of `count` is at `phase` (0..1 of a cycle): each layer
// has its slot in turn, then one slot rests with every layer dimmed.
qreal layerLight(int k, int count, qreal phase)
{
    const qreal distance = std::abs(phase * (count + 1) - (k + 0.5));
    return dimmedOpacity + (1 - dimmedOpacity) * std::max<qreal>(0, 1 - distance);
}

} // namespace

QBSymbolLabel::QBSymbolLabel(const QString &symbolName, const QColor &color, qreal pointSize, QWidget *parent)
    : QWidget(parent), m_symbolName(symbolName), m_color(color), m_pointSize(pointSize)
{
    setFixedSize(sizeHint());
    QBPaint::followAppearance(this);
}

void QBSymbolLabel::setSymbol(const QString &symbolName, const QColor &color)
{
    m_symbolName = symbolName;
    m_color = color;
    update();
}

QSize QBSymbolLabel::sizeHint() const
{
    const int side = qCeil(QBPaint::symbolSide(m_pointSize));
    return QSize(side, side);
}

void QBSymbolLabel::setVariableColorActive(bool active)
{
    m_variableColor = active;
    if (!active || !QBMotion::enabled()) {
        if (m_cycle)
            m_cycle->deleteLater();
        m_cycle.clear();
        update();
        return;
    }
    if (m_cycle)
        return;
    m_cycle = new QVariantAnimation(this);
    m_cycle->setObjectName(QStringLiteral("variableColor"));
    m_cycle->setStartValue(0.0);
    m_cycle->setEndValue(1.0);
    m_cycle->setDuration(variableColorCycleMs);
    m_cycle->setLoopCount(-1);
    connect(m_cycle, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_cycle->start();
}

bool QBSymbolLabel::isVariableColorRunning() const
{
    return m_cycle && m_cycle->state() == QAbstractAnimation::Running;
}

void QBSymbolLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isVariableColorRunning())
        paintVariableColor(painter, m_cycle->currentValue().toReal());
    else
        QBSymbols::paint(&painter, QRectF(rect()), m_symbolName, m_color);
}

void QBSymbolLabel::paintVariableColor(QPainter &painter, qreal phase)
{
    const std::optional<SymbolLayers> layers = layersOf(m_symbolName);
    const QRectF target = QBPaint::centredSquare(QRectF(rect()), qMin(width(), height()));
    if (!layers) {
        // No layers: the whole symbol pulses.
        painter.setOpacity(dimmedOpacity + (1 - dimmedOpacity) * (0.5 + 0.5 * std::cos(2 * M_PI * phase)));
        QBSymbols::paint(&painter, target, m_symbolName, m_color);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QTransform toWidget;
    toWidget.translate(target.left(), target.top());
    toWidget.scale(target.width() / 24, target.height() / 24);
    QPainterPath rest;
    rest.addRect(QRectF(0, 0, 24, 24));
    const int count = int(layers->layers.size());
    for (int k = 0; k < count; ++k) {
        const QPainterPath layer = layerPath(*layers, layers->layers[k]);
        rest = rest.subtracted(layer);
        painter.save();
        painter.setClipPath(toWidget.map(layer));
        painter.setOpacity(layerLight(k, count, phase));
        QBSymbols::paint(&painter, target, m_symbolName, m_color);
        painter.restore();
    }
    painter.setClipPath(toWidget.map(rest));
    QBSymbols::paint(&painter, target, m_symbolName, m_color);
}
