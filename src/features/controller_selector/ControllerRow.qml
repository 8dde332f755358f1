import QtQuick
import Pacelark.Controls

// One remembered controller: its name (or id) over its id. A tap opens it; swiping it away
// in either direction, or Delete, forgets it.
DismissableRow {
    required property string controllerId
    objectName: "controllerRow_" + controllerId
}
