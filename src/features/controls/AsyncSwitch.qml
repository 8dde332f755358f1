import QtQuick
import Pacelark.Core

// Shows the view for an asynchronous value's status (AsyncStatus.Loading, .Ready, .Error).
// Without other components, loading shows a LoadingBody and an error an ErrorBody with the
// general message whose "Retry" emits `retry`. How pages use it:
//
//   Inside a page (the page keeps its app bar):
//     AsyncSwitch { status: vm.status; onRetry: vm.retry(); ready: Content {} }
//   As the whole page (the stack page has no header of its own):
//     AsyncSwitch {
//         status: vm.status
//         loading: LoadingPage { showBack: page.StackView.index > 0 }
//         error: ErrorPage { showBack: page.StackView.index > 0; message: "..."; onRetry: vm.retry() }
//         ready: Page { header: AppBar { ... } ... }
//     }
//   With its own message in place of the general one:
//     error: ErrorBody { message: "..."; onRetry: vm.retry() }
Item {
    id: root
    property int status: AsyncStatus.Loading
    property Component ready: null
    property Component loading: Component { LoadingBody {} }
    property Component error: Component { ErrorBody { onRetry: root.retry() } }
    // The view shown now.
    readonly property Item item: loader.item
    signal retry()

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.status === AsyncStatus.Ready ? root.ready
                       : root.status === AsyncStatus.Error ? root.error
                       : root.loading
    }
}
