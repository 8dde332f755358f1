#pragma once

#include "features/core/view_model.h"
#include "services/branding/branding_model.h"
#include "services/database/document_database.h"

#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <string>

namespace pacelark {

// The venue's branding of this device's controller, as Settings edits it: a logo chosen from a
// file (checked by its content), a background and an accent colour as "#RRGGBB". Saving writes
// the controller's branding document, which every display of the controller follows; what
// cannot be taken is refused with its reason and nothing is written.
class BrandingViewModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString background READ background NOTIFY changed)
    Q_PROPERTY(QString accent READ accent NOTIFY changed)
    Q_PROPERTY(bool hasLogo READ hasLogo NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
public:
    explicit BrandingViewModel(QObject* parent = nullptr);

    QString background() const { return background_; }
    QString accent() const { return accent_; }
    bool hasLogo() const { return draft_.hasLogo(); }
    QString problem() const { return problem_; }

    // Takes the logo in `file` for the next save, or says why not.
    Q_INVOKABLE void chooseLogo(const QUrl& file);
    Q_INVOKABLE void removeLogo();
    // Saves the colours (empty: none) with the logo chosen; the reason when they cannot be.
    Q_INVOKABLE QString save(const QString& background, const QString& accent);

signals:
    void changed();

protected:
    void build(state::Ref ref) override;

private:
    std::string controllerId_;
    std::shared_ptr<db::DocumentDatabase> database_;
    Branding draft_;
    QString background_;
    QString accent_;
    QString problem_;
};

}  // namespace pacelark
