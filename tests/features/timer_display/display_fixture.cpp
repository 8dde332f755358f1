/*
 * Loads the display page through a Loader and reads its state back from the live items by object
 * name. Call open first; after close, viewModel and timerText cope with a missing page, while
 * colour and recordStatuses need one.
 */
#include "display_fixture.h"

#include <QQmlPropertyMap>

namespace pacelark::testing {

// The base is initialised before the members, so the override gets its copy of lock before the
// move empties it.
DisplayFixture::DisplayFixture(std::shared_ptr<FakeWakeLock> lock)
    : PageFixture({state::overrideWithValue(screenWakeLockProvider, std::shared_ptr<ScreenWakeLock>(lock))}),
      wakeLock(std::move(lock))
{
}

void DisplayFixture::open(const std::string& controllerId, QSize size)
{
    load("Loader {\n"
         "  objectName: \"pageLoader\"\n"
         "  anchors.fill: parent\n"
         "  sourceComponent: DisplayPage { controllerId: \"" + QByteArray::fromStdString(controllerId) + "\" }\n"
         "}",
         size);
}

void DisplayFixture::close()
{
    find("pageLoader")->setProperty("active", false);
}

DisplayViewModel* DisplayFixture::viewModel() const
{
    return page() ? page()->findChild<DisplayViewModel*>("displayViewModel") : nullptr;
}

void DisplayFixture::recordStatuses()
{
    DisplayViewModel* model = viewModel();
    // The model is also the context, so recording ends with it.
    QObject::connect(model, &DisplayViewModel::changed, model, [this, model] { statuses.push_back(model->status()); });
}

QString DisplayFixture::timerText() const
{
    QQuickItem* timer = find("displayTimer");
    return timer ? timer->property("text").toString() : QString();
}

QColor DisplayFixture::colour(const char* role) const
{
    auto* colors = page()->property("colors").value<QQmlPropertyMap*>();
    return colors ? colors->value(role).value<QColor>() : QColor();
}

}  // namespace pacelark::testing
