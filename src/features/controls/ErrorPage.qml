import QtQuick
import QtQuick.Controls

// A whole page for a failure: app bar "Oops" and an ErrorBody with the page's message. The
// error and its trace ride along for diagnostics and are never shown.
Page {
    id: page
    objectName: "errorPage"
    property string message
    property var error
    property string trace
    // Set it from the enclosing stack page when this page is nested inside one.
    property bool showBack: StackView.index > 0
    signal retry()

    header: AppBar {
        title: "Oops"
        showBack: page.showBack
    }
    ErrorBody {
        anchors.fill: parent
        message: page.message
        onRetry: page.retry()
    }
}
