import QtQuick
import QtQuick.Controls

// A whole page while its content loads: app bar "Loading..." over a LoadingBody.
Page {
    id: page
    objectName: "loadingPage"
    // Set it from the enclosing stack page when this page is nested inside one.
    property bool showBack: StackView.index > 0

    header: AppBar {
        title: "Loading..."
        showBack: page.showBack
    }
    LoadingBody {
        anchors.fill: parent
    }
}
