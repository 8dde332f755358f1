import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Pacelark.Theme

// A page shown whole (app bar included) in a theme of its own, as ThemeScope does for an item:
//
//     ThemedPage {
//         themeState: viewModel.theme
//         header: AppBar { title: "Display" }
//     }
//
// The page background is the form's page background and the app bar its app bar colours.
Page {
    id: page
    property var themeState
    property int animationDuration: 200
    readonly property SchemeColors colors: resolver.colors
    readonly property bool dark: resolver.dark

    ThemeResolver {
        id: resolver
        themeState: page.themeState
        animationDuration: page.animationDuration
    }

    Material.theme: resolver.dark ? Material.Dark : Material.Light
    Material.accent: resolver.colors.pageAccent
    Material.primary: resolver.colors.appBarBackground
    Material.background: resolver.colors.pageBackground
    Material.foreground: resolver.colors.pageForeground
    // Controls tint their hover, focus and pressed states with it (StateLayer).
    palette.highlight: resolver.colors.primary
}
