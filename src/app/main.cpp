#include "app/app_main.h"

#include <QtQml/QQmlExtensionPlugin>

// The QML modules are static libraries: their plugins are imported by the executable.
Q_IMPORT_QML_PLUGIN(PacelarkPlugin)
Q_IMPORT_QML_PLUGIN(Pacelark_AppPlugin)

int main(int argc, char** argv)
{
    return pacelark::runApp(argc, argv);
}
