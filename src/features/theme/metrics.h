#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// The app's sizes in one place: spacing between and around controls, corner radii and the type
// scale, all in device-independent pixels. Pages use these names rather than numbers, so that
// the same gap is the same everywhere and a change of rhythm is one edit.
class Metrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Spacing, on a 4-pixel grid (with a 2-pixel step between two lines of one item).
    Q_PROPERTY(int spacingXxs MEMBER spacingXxs CONSTANT)
    Q_PROPERTY(int spacingXs MEMBER spacingXs CONSTANT)
    Q_PROPERTY(int spacingS MEMBER spacingS CONSTANT)
    Q_PROPERTY(int spacingM MEMBER spacingM CONSTANT)
    Q_PROPERTY(int spacingL MEMBER spacingL CONSTANT)
    Q_PROPERTY(int spacingXl MEMBER spacingXl CONSTANT)
    Q_PROPERTY(int spacingXxl MEMBER spacingXxl CONSTANT)
    // Corner radii: small controls, fields, cards, buttons (half their height), dialogs.
    Q_PROPERTY(int radiusSmall MEMBER radiusSmall CONSTANT)
    Q_PROPERTY(int radiusMedium MEMBER radiusMedium CONSTANT)
    Q_PROPERTY(int radiusLarge MEMBER radiusLarge CONSTANT)
    Q_PROPERTY(int radiusButton MEMBER radiusButton CONSTANT)
    Q_PROPERTY(int radiusDialog MEMBER radiusDialog CONSTANT)
    // Type sizes, from notes to page titles and headlines.
    Q_PROPERTY(int textCaption MEMBER textCaption CONSTANT)
    Q_PROPERTY(int textNote MEMBER textNote CONSTANT)
    Q_PROPERTY(int textBody MEMBER textBody CONSTANT)
    Q_PROPERTY(int textBodyLarge MEMBER textBodyLarge CONSTANT)
    Q_PROPERTY(int textSubtitle MEMBER textSubtitle CONSTANT)
    Q_PROPERTY(int textTitle MEMBER textTitle CONSTANT)
    Q_PROPERTY(int textHeadlineSmall MEMBER textHeadlineSmall CONSTANT)
    Q_PROPERTY(int textHeadline MEMBER textHeadline CONSTANT)
    Q_PROPERTY(int textHeadlineLarge MEMBER textHeadlineLarge CONSTANT)
    // The height of a row or a control that a pointer or a finger must hit.
    Q_PROPERTY(int touchTarget MEMBER touchTarget CONSTANT)

public:
    using QObject::QObject;

    int spacingXxs = 2;
    int spacingXs = 4;
    int spacingS = 8;
    int spacingM = 12;
    int spacingL = 16;
    int spacingXl = 24;
    int spacingXxl = 32;

    int radiusSmall = 4;
    int radiusMedium = 8;
    int radiusLarge = 12;
    int radiusButton = 20;
    int radiusDialog = 28;

    int textCaption = 12;
    int textNote = 13;
    int textBody = 14;
    int textBodyLarge = 16;
    int textSubtitle = 18;
    int textTitle = 22;
    int textHeadlineSmall = 24;
    int textHeadline = 28;
    int textHeadlineLarge = 32;

    int touchTarget = 48;
};

}  // namespace pacelark
