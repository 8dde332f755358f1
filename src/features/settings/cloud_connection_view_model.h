#pragma once

#include "features/core/view_model.h"
#include "services/cloud_setup/cloud_connection.h"
#include "services/database/open_database.h"
#include "services/database/document_database.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace pacelark {

// The cloud connection: which database is in use, and the dialog in which the user pastes a
// web-app configuration (read strictly, tried with a real read, then stored) or clears the
// stored one. A new connection takes effect at a restart, which the dialog offers.
class CloudConnectionViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "This computer only", or the project id.
    Q_PROPERTY(QString inUseLabel READ inUseLabel NOTIFY changed)
    Q_PROPERTY(bool embeddedInUse READ embeddedInUse NOTIFY changed)
    // What the next start changes, or why the stored connection cannot be used; else empty.
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool hasStored READ hasStored NOTIFY changed)
    // The stored project with its API key masked; empty when none is stored.
    Q_PROPERTY(QString storedSummary READ storedSummary NOTIFY changed)
    Q_PROPERTY(bool restartChangesDatabase READ restartChangesDatabase NOTIFY changed)
    // How far this computer's clock is from the one the app counts on, when that is more than
    // half a second; else empty.
    Q_PROPERTY(QString clockNote READ clockNote NOTIFY clockNoteChanged)

    // The pasted text, read as it is typed.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // What the text holds (project, masked key) or why it cannot be used.
    Q_PROPERTY(QString reading READ reading NOTIFY textChanged)
    Q_PROPERTY(bool readable READ readable NOTIFY textChanged)
    // The keys that were left out, comma-separated.
    Q_PROPERTY(QString ignoredKeys READ ignoredKeys NOTIFY textChanged)

    Q_PROPERTY(bool checking READ checking NOTIFY outcomeChanged)
    // What the last test, save or clear came to; empty before.
    Q_PROPERTY(QString outcome READ outcome NOTIFY outcomeChanged)
    Q_PROPERTY(bool succeeded READ succeeded NOTIFY outcomeChanged)
public:
    explicit CloudConnectionViewModel(QObject* parent = nullptr);

    QString inUseLabel() const { return inUseLabel_; }
    bool embeddedInUse() const { return embeddedInUse_; }
    QString note() const { return note_; }
    bool hasStored() const { return hasStored_; }
    QString storedSummary() const { return storedSummary_; }
    bool restartChangesDatabase() const { return restartChangesDatabase_; }
    QString clockNote() const { return clockNote_; }
    QString text() const { return text_; }
    void setText(const QString& text);
    QString reading() const { return reading_; }
    bool readable() const { return pasted_.has_value(); }
    QString ignoredKeys() const { return ignoredKeys_; }
    bool checking() const { return checking_; }
    QString outcome() const { return outcome_; }
    bool succeeded() const { return succeeded_; }

    // Tries the pasted connection with a real read and stores it when the read succeeds.
    Q_INVOKABLE void checkAndSave();
    // Forgets the stored connection.
    Q_INVOKABLE void clear();
    // Starts the app again, on the database the stored connection names.
    Q_INVOKABLE void restartNow();

signals:
    void changed();
    void textChanged();
    void outcomeChanged();
    void clockNoteChanged();

protected:
    void build(state::Ref ref) override;

private:
    void finish(bool ok, QString outcome);

    QString inUseLabel_;
    bool embeddedInUse_ = true;
    QString note_;
    bool hasStored_ = false;
    QString storedSummary_;
    bool restartChangesDatabase_ = false;
    QString text_;
    QString reading_;
    QString ignoredKeys_;
    std::optional<db::CloudOptions> pasted_;
    bool checking_ = false;
    QString outcome_;
    bool succeeded_ = false;
    QString clockNote_;
    db::ListenRegistration clockWatch_;
};

}  // namespace pacelark
