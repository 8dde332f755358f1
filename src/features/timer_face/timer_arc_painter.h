#pragma once

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// Draws a timer's progress ring: an open arc from twelve o'clock whose sweep is the fraction
// of the duration left. The item covers its paint area grown by `bleed` on every side, since
// the ring lies outside the paint area. It redraws only when the arc's end moves by a device
// pixel or more (or its colour or size changes), so a running timer whose ring barely moves
// costs no frames. With a graphics API the ring is a triangle mesh; the software renderer,
// which draws no custom geometry, gets it as painted tiles, of which a change repaints only
// those the arc's end moved through.
class TimerArcPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal fraction READ fraction WRITE setFraction NOTIFY fractionChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth CONSTANT)
    Q_PROPERTY(qreal bleed READ bleed CONSTANT)
    // The change of fraction that moves the arc's end by one device pixel.
    Q_PROPERTY(qreal fractionStep READ fractionStep NOTIFY fractionStepChanged)
    // Off: every change of the fraction redraws (for measuring what the check saves).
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
    qreal fractionStep() const;
    bool skipInvisibleChanges() const { return skipInvisibleChanges_; }
    void setSkipInvisibleChanges(bool skip);

    // The fraction the ring showed at its last update (NaN before the first).
    qreal paintedFraction() const { return paintedFraction_; }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

signals:
    void fractionChanged();
    void colorChanged();
    void fractionStepChanged();
    void skipInvisibleChangesChanged();

private:
    double devicePixelRatio() const;
    double ovalRadiusInDevicePixels() const;
    QSizeF paintArea() const;

    qreal fraction_ = 0.0;
    qreal scheduledFraction_;
    qreal paintedFraction_;
    QColor color_;
    bool skipInvisibleChanges_ = true;
};

}  // namespace pacelark
