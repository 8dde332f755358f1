/*
 * Runs a page under test, collecting the dialogs it opens and managing the container its providers
 * live in. DialogRecorder keeps requests in opening order and `next` hands them out one by one.
 * PageFixture installs the container and navigation in AppScope before `load` builds the page, and
 * takes them down in reverse.
 */
#include "page_fixture.h"

#include "features/core/app_scope.h"
#include "features/core/dialog_service.h"
#include "support/event_loop.h"

namespace pacelark::testing {

DialogRecorder::DialogRecorder()
{
    connection_ = QObject::connect(&DialogService::instance(), &DialogService::requestOpened,
                                   [this](DialogRequest* request) { requests_.emplace_back(request); });
}

DialogRecorder::~DialogRecorder()
{
    QObject::disconnect(connection_);
    // Requests left open would keep their flows waiting past the test.
    for (auto& request : requests_) {
        // The QPointer turns null if a request was deleted meanwhile, so it is tested before use.
        if (request && !request->isDone())
            request->dismiss();
    }
}

DialogRequest* DialogRecorder::next()
{
    if (!waitUntil([&] { return requests_.size() > taken_; }))
        return nullptr;
    return requests_[taken_++].data();
}

PageFixture::PageFixture(std::vector<state::Override> overrides) : extraOverrides_(std::move(overrides))
{
    if (!extraOverrides_.empty())
        startOver();
    AppScope::install(cloud.container.get(), &navigation);
}

void PageFixture::startOver()
{
    // The page goes first, and pending events run while its container is still alive and
    // installed.
    scene.reset();
    drainEvents();
    AppScope::install(nullptr, nullptr);
    // Copied, not moved, so a later `startOver` still has the extra overrides.
    auto overrides = extraOverrides_;
    for (auto& fixed : cloud.overrides())
        overrides.push_back(std::move(fixed));
    cloud.container = std::make_unique<state::Container>(std::move(overrides));
    AppScope::install(cloud.container.get(), &navigation);
}

PageFixture::~PageFixture()
{
    scene.reset();
    drainEvents();
    AppScope::install(nullptr, nullptr);
}

void PageFixture::load(const QByteArray& body, QSize size)
{
    scene = std::make_unique<QmlScene>(body, size);
}

std::optional<std::string> PageFixture::stored(const std::string& key) const
{
    return cloud.preferences->getString(key);
}

void PageFixture::store(const std::string& key, const std::string& text)
{
    runTask(cloud.preferences->setString(key, text));
}

}  // namespace pacelark::testing
