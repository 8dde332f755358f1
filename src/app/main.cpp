#include "app/app_main.h"

// The QML modules are static libraries: linking pacelark_qml_modules imports their plugins.

int main(int argc, char** argv)
{
    return pacelark::runApp(argc, argv);
}
