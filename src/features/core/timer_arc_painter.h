#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Paints a timer's progress ring: an open arc from twelve o'clock whose sweep is the fraction
// of the duration left. The item covers its paint area grown by `bleed` on every side, since
// the ring lies outside the paint area. It repaints only when the arc's end would move by
// half a device pixel or more (or its colour or size changes), so a running timer whose ring
// barely moves costs no frames. With a graphics API the ring is a triangle mesh in the scene
// graph (a frame that moves it uploads a few hundred vertices, not a ring-sized image); the
// software renderer, which draws no custom geometry, gets it painted.
class TimerArcPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth CONSTANT)
    Q_PROPERTY(qreal bleed READ bleed CONSTANT)
    // Off: every change of the fraction repaints (for measuring what the check saves).
    Q_PROPERTY(bool skipInvisibleChanges READ skipInvisibleChanges WRITE setSkipInvisibleChanges NOTIFY
                   skipInvisibleChangesChanged)
public:
    explicit TimerArcPainter(QQuickItem* parent = nullptr);

    qreal fraction() const { return fraction_; }
    void setFraction(qreal fraction);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal strokeWidth() const;
    qreal bleed() const;
    bool skipInvisibleChanges() const { return skipInvisibleChanges_; }
    void setSkipInvisibleChanges(bool skip);

    // The fraction the ring showed at its last paint (NaN before the first).
    qreal paintedFraction() const { return paintedFraction_; }

    void paint(QPainter* painter) override;

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

signals:
    void fractionChanged();
    void colorChanged();
    void skipInvisibleChangesChanged();

private:
    double ovalRadiusInDevicePixels() const;
    QSizeF paintArea() const;
    QSGNode* updateMeshNode(QSGNode* old);

    qreal fraction_ = 0.0;
    qreal scheduledFraction_;
    qreal paintedFraction_;
    QColor color_;
    bool skipInvisibleChanges_ = true;
    bool meshNode_ = false;  // which kind of node the last update returned
};

}  // namespace pacelark
