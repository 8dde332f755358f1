import QtQuick
import QtQuick.Controls
import Pacelark.Controls
import Pacelark.Core
import Pacelark.Dialogs
import Pacelark.Theme

// The one window: a stack of pages that mirrors the router's page stack.
ThemedWindow {
    id: window
    required property var router
    width: 1024
    height: 720
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "Pacelark"

    // The user's theme in the form in effect; AppColors.current follows it, and every colour
    // of the window fades over 200 ms when the theme or mode changes. The page stack stays as
    // it is.
    WindowTheme { id: windowTheme }
    dark: windowTheme.dark

    DialogHost { objectName: "dialogHost" }
    // The close button ends the app like Ctrl+Q: asking first when something would stop.
    onClosing: close => close.accepted = QuitGuard.allowClose()
    AppShortcuts { location: window.router.location }

    StackView {
        id: stack
        objectName: "pageStack"
        anchors.fill: parent
        focus: true
    }

    Connections {
        target: window.router
        function onStackChanged(keep, newPages) {
            if (keep === 0)
                stack.clear(StackView.Immediate)
            else if (keep < stack.depth)
                stack.pop(stack.get(keep - 1), newPages.length === 0 ? StackView.PopTransition : StackView.Immediate)
            // Each page is loaded when it is first shown, so that start-up loads only the first.
            for (let i = 0; i < newPages.length; ++i) {
                const animated = keep > 0 && i === newPages.length - 1
                stack.push(newPages[i].url, newPages[i].properties,
                           animated ? StackView.PushTransition : StackView.Immediate)
            }
        }
    }

    Component.onCompleted: window.router.start()
}
