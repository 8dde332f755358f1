import QtQuick
import QtQuick.Controls.Material
import Pacelark.Theme

// Shows everything inside it in a theme of its own, for content that follows a timer:
//
//     ThemeScope {
//         id: scope
//         themeState: viewModel.theme      // a ThemeState from themeStateToQml(); unset: the user's
//         anchors.fill: parent
//         Label { text: "12:00"; color: scope.colors.onPrimaryContainer }
//     }
//
// Children inherit Material.theme (light or dark as the form in effect), Material.accent
// (pageAccent: primary, or the page text colour where primary would not stand out),
// Material.primary (app bar background, which the Material tool bar takes), Material.background
// (page background) and Material.foreground (pageForeground: on surface, or on primary
// container for the warning and overtime themes); `colors` has every role of the form in
// effect (see formColors). Changes fade over `animationDuration` milliseconds, linearly.
Item {
    id: scope
    property var themeState
    property int animationDuration: 200
    readonly property SchemeColors colors: resolver.colors
    readonly property bool dark: resolver.dark

    ThemeResolver {
        id: resolver
        themeState: scope.themeState
        animationDuration: scope.animationDuration
    }

    Material.theme: resolver.dark ? Material.Dark : Material.Light
    Material.accent: resolver.colors.pageAccent
    Material.primary: resolver.colors.appBarBackground
    Material.background: resolver.colors.pageBackground
    Material.foreground: resolver.colors.pageForeground
    // Controls tint their hover, focus and pressed states with it (StateLayer).
    palette.highlight: resolver.colors.primary
}
