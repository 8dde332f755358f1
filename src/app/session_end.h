#pragma once

#include <QObject>

#include <functional>

namespace pacelark {

// Lets the desktop session end the app without a question: when the session manager asks the
// app to save its data (logging out, shutting down), quitting stops asking (see QuitGuard) and
// what is still being written is written now, so the logout is never held up and nothing is
// lost whether or not the app is then asked to quit.
class SessionEnd : public QObject {
public:
    // `flush` writes whatever is still pending and waits until it is on disk.
    explicit SessionEnd(std::function<void()> flush, QObject* parent = nullptr);

    // What the session manager's request does; public for tests, which have no session.
    void sessionEnding();

private:
    std::function<void()> flush_;
};

}  // namespace pacelark
