#pragma once
// The file list of the system's file dialogs, between Qt's file-system model and the dialog's
// views. Dates read in one Japanese form (2026/12/15 4:03) whatever the user's locale. Files whose
// names are not UTF-8 (the Shift-JIS names of drawings from older Japanese systems) are left out
// by Qt's model, which cannot name them; this list adds them after the folder's other files, under
// their Shift-JIS reading and matched against the dialog's name patterns, and keeps each one's
// path without loss (PathToQString) for the dialog to open.
#include <QDateTime>
#include <QIdentityProxyModel>
#include <QString>

#include <map>
#include <vector>

class QFileSystemModel;

class TFileListModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit TFileListModel(QObject* parent = nullptr);

    // Reads the folder's names that are not UTF-8 again; their rows follow.
    void Refresh(const QString& folder);
    // The lossless path of a row of such a name; empty for every other row.
    QString OtherNamePath(const QModelIndex& index) const;
    // The lossless path of the file listed in the folder under that shown name, or empty.
    QString OtherNameNamed(const QString& folder, const QString& shown) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;

private:
    struct OtherName {
        QString shown, path;
        qint64 size = 0;
        QDateTime modified;
    };
    struct Folder {
        QString path; // as the file-system model names it
        std::vector<OtherName> names;
    };

    QFileSystemModel* FileSystem() const;
    // The folder record of a row's own folder (a directory row of the file-system model), read
    // when first asked for; null for any other row.
    Folder* FolderOf(const QModelIndex& parent) const;
    // The folder record whose rows an index of such a name belongs to, or null.
    Folder* OwnerOf(const QModelIndex& index) const;
    const OtherName* NameAt(const QModelIndex& index) const;
    std::vector<OtherName> ReadOtherNames(const QString& folder) const;
    int SourceRows(const QModelIndex& parent) const;

    mutable std::map<QString, Folder> folders_;
};
