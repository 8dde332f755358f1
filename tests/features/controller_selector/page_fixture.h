#pragma once

#include "cloud_fixture.h"
#include "features/core/dialog_request.h"
#include "support/qml_scene.h"
#include "support/recording_navigation.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <vector>

namespace pacelark::testing {

// The dialogs pages open, caught as requests that the test answers.
class DialogRecorder {
public:
    DialogRecorder();
    ~DialogRecorder();
    // Waits for the next dialog opened after the ones already taken; null if none opens.
    DialogRequest* next();
    int opened() const { return static_cast<int>(requests_.size()); }

private:
    QMetaObject::Connection connection_;
    std::vector<QPointer<DialogRequest>> requests_;
    std::size_t taken_ = 0;
};

// A page under test: real providers over the embedded database (extra overrides allowed), a
// recording navigation, and the page in a window of its own. Destroying it closes the page
// before the container goes.
struct PageFixture {
    explicit PageFixture(std::vector<state::Override> overrides = {});
    ~PageFixture();

    // Loads QML standing inside a Material ApplicationWindow that imports Pacelark.
    void load(const QByteArray& body, QSize size = {480, 640});
    // The preference text of `key`, as stored.
    std::optional<std::string> stored(const std::string& key) const;
    void store(const std::string& key, const std::string& text);
    // Closes the page and starts a new run (a new container) over the cloud fixture as it is
    // now, for a test that changed its database.
    void startOver();

    CloudFixture cloud;
    RecordingNavigation navigation;
    DialogRecorder dialogs;
    std::unique_ptr<QmlScene> scene;

private:
    std::vector<state::Override> extraOverrides_;
};

}  // namespace pacelark::testing
