#pragma once

#include "engine/operator_command.h"
#include "features/core/view_model.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace pacelark {

class LiveCues;
struct SavedMessagesCodec;
template <typename Codec>
class JsonSetting;

// The cue controls of the schedule page: the message to the speaker (typed or saved), flash and
// blackout, as every display of this device's controller shows them; and whether the database
// takes the cues at all.
class StageCuesViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool messageShown READ messageShown NOTIFY changed)
    // The message on the displays; empty while none is shown.
    Q_PROPERTY(QString shownMessage READ shownMessage NOTIFY changed)
    Q_PROPERTY(bool messageFlash READ messageFlash NOTIFY changed)
    Q_PROPERTY(bool blackedOut READ blackedOut NOTIFY changed)
    // Why the displays may not see the cues (the database refused them); empty while they do.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QStringList savedMessages READ savedMessages NOTIFY changed)
    // The longest message the displays take, in characters.
    Q_PROPERTY(int maxMessageLength READ maxMessageLength CONSTANT)
public:
    explicit StageCuesViewModel(QObject* parent = nullptr);

    bool messageShown() const { return messageShown_; }
    QString shownMessage() const { return shownMessage_; }
    bool messageFlash() const { return messageFlash_; }
    bool blackedOut() const { return blackout_; }
    QString problem() const { return problem_; }
    QStringList savedMessages() const { return savedMessages_; }
    int maxMessageLength() const;

    // The operator's cue commands, by their names (see OperatorCommand).
    // Shows `text` (trimmed) on the displays; an empty text hides the message.
    Q_INVOKABLE void message(const QString& text, bool flash);
    Q_INVOKABLE void hideMessage();
    Q_INVOKABLE void flash();
    // Blacks the displays out, or brings them back.
    Q_INVOKABLE void blackout();
    // Keeps `text` (trimmed) among the saved messages, at the end; nothing if empty or there.
    Q_INVOKABLE void saveMessage(const QString& text);
    Q_INVOKABLE void removeSavedMessage(int index);

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    void run(const OperatorCommand& command);

    std::shared_ptr<LiveCues> cues_;
    std::shared_ptr<JsonSetting<SavedMessagesCodec>> saved_;
    bool messageShown_ = false;
    QString shownMessage_;
    bool messageFlash_ = false;
    bool blackout_ = false;
    QString problem_;
    QStringList savedMessages_;
};

}  // namespace pacelark
