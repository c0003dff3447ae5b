#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// An engine session: a name and the passwords tried, in the order added, when
// an encrypted table opens. When none fits, onPassword may add another (asking
// the user about the table file it is given) and answers whether to try again;
// it is asked again as long as it answers true and adds a password not tried before.
class Session {
  public:
    explicit Session(const QString& name = {});

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }

    void addPassword(const QString& password); // an empty or known password is ignored
    void removePassword(const QString& password);
    void removeAllPasswords();
    const QStringList& passwords() const { return passwords_; }

    // The backup file whose tables are being opened, so that a prompt can say whose password
    // it asks for; empty for tables in place.
    void setBackupFile(const QString& file) { backupFile_ = file; }
    const QString& backupFile() const { return backupFile_; }

    std::function<bool(Session&, const QString& tableFile)> onPassword;

  private:
    QString name_;
    bool active_ = false;
    QStringList passwords_;
    QString backupFile_;
};
