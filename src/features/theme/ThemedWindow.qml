import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A top-level window in the app's current colours (AppColors.current): the Material style's
// light or dark form, accent, tool bar fill (Material.primary, which AppBar takes), page
// background and text, and the tint of the controls' hover, focus and pressed states.
ApplicationWindow {
    // Light or dark; the root window takes it from its WindowTheme, which switches at once
    // while the colours fade.
    property bool dark: AppColors.current.dark

    Material.theme: dark ? Material.Dark : Material.Light
    Material.accent: AppColors.current.pageAccent
    Material.primary: AppColors.current.appBarBackground
    Material.background: AppColors.current.pageBackground
    Material.foreground: AppColors.current.pageForeground
    palette.highlight: AppColors.current.primary
}
