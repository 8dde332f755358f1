#pragma once

#include "state/async_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace pacelark {

// What a page shows of an asynchronous value: AsyncStatus.Loading, .Ready or .Error in QML.
// View models publish one of these beside the data; AsyncSwitch picks the view for it.
namespace AsyncStatus {
Q_NAMESPACE
QML_ELEMENT

enum Status { Loading, Ready, Error };
Q_ENUM_NS(Status)

// The status to show for `value`: a retry keeps the previous data or error on screen, a
// change of what the value depends on shows loading.
template <typename T>
Status of(const state::AsyncValue<T>& value)
{
    switch (value.shownKind()) {
    case state::AsyncValue<T>::Kind::Data:
        return Ready;
    case state::AsyncValue<T>::Kind::Error:
        return Error;
    case state::AsyncValue<T>::Kind::Loading:
        break;
    }
    return Loading;
}

}  // namespace AsyncStatus
}  // namespace pacelark
