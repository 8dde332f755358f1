import QtQuick
import Pacelark

// Shows the view for an asynchronous value's status (AsyncStatus.Loading, .Ready, .Error).
// Without other components, loading shows a LoadingBody and an error an ErrorBody with the
// general message whose "Retry" emits `retry`.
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
