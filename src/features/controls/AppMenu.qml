import QtQuick
import QtQuick.Controls
import Pacelark.Theme

// The app's popup menu, on the raised surface of the theme without a shadow, like the dialogs.
// The toolkit's own menu draws its panel through a shadow effect that the software renderer
// leaves out, so its items would stand on the bare page. Items are AppMenuItems.
Menu {
    id: menu
    // As wide as its widest item, so that no entry is cut short.
    implicitWidth: {
        let widest = implicitBackgroundWidth + leftInset + rightInset
        for (let i = 0; i < count; ++i) {
            const item = itemAt(i)
            if (item && item.visible)
                widest = Math.max(widest, item.implicitWidth + leftPadding + rightPadding)
        }
        return widest
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        radius: Metrics.radiusSmall
        color: AppColors.current.surfaceContainerHigh
    }
}
