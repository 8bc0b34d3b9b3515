/*
 * A proxy over a QFileSystemModel that appends extra rows after a folder's own rows: regular files
 * whose names are not valid UTF-8, shown under their display text. Each folder's extra names are
 * cached in folders_, keyed by the folder's path. An extra row's index carries its Folder as the
 * internal pointer, and OwnerOf uses that pointer to tell extra rows from source rows in every
 * override. FolderOf reads a folder on its first query. Refresh rereads it with remove and insert
 * notifications, and a model reset drops the whole cache. Both kinds of rows show the date column
 * in Japanese short format.
 */
#include "platform/FileListModel.h"

#include "platform/FileNames.h"

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The modified-date column of QFileSystemModel.
constexpr int kDateColumn = 3;

QString DialogDate(const QDateTime& when)
{
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(when, QLocale::ShortFormat);
}

// Whether a name holds a byte that is not part of valid UTF-8 (kept as U+DC80 .. U+DCFF).
bool NotUtf8(const QString& lossless)
{
    return std::any_of(lossless.begin(), lossless.end(), [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
}

bool MatchesPatterns(const QString& name, const QStringList& patterns)
{
    if (patterns.isEmpty()) return true;
    // With no patterns every name matches. Each wildcard must match the whole name and is
    // case-sensitive: "*.dg4" takes "a.dg4" but not "a.DG4".
    return std::any_of(patterns.begin(), patterns.end(), [&name](const QString& p) {
        return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p)).match(name).hasMatch();
    });
}

} // namespace

TFileListModel::TFileListModel(QObject* parent) : QIdentityProxyModel(parent)
{
    // After a reset the extra rows' indexes point at Folders that no longer fit the source, so the
    // cache is emptied.
    connect(this, &QAbstractItemModel::modelAboutToBeReset, this, [this] { folders_.clear(); });
}

QFileSystemModel* TFileListModel::FileSystem() const { return qobject_cast<QFileSystemModel*>(sourceModel()); }

std::vector<TFileListModel::OtherName> TFileListModel::ReadOtherNames(const QString& folder) const
{
    std::vector<OtherName> names;
    const QFileSystemModel* model = FileSystem();
    if (!model) return names;
    const QStringList patterns = model->nameFilters();
    std::error_code ec;
    // Errors are reported through ec, never thrown. An unreadable folder, or the first failed
    // step, ends the list with what was read so far.
    for (fs::directory_iterator it(fs::path(PathFromQString(folder)), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string bytes = it->path().filename().native();
        const QString lossless = PathToQString(bytes);
        // Names that are valid UTF-8 are skipped, as are entries that are not regular files.
        if (!NotUtf8(lossless) || !it->is_regular_file(ec)) continue;
        OtherName n;
        n.shown = TextForDisplay(bytes);
        // The dialog's name filters are matched against the display text, not against the raw
        // bytes.
        if (!MatchesPatterns(n.shown, patterns)) continue;
        n.path = PathToQString(it->path().native());
        struct stat st {};
        // When stat fails, the size and date keep their defaults.
        if (::stat(it->path().c_str(), &st) == 0) {
            n.size = static_cast<qint64>(st.st_size);
            n.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtime));
        }
        names.push_back(std::move(n));
    }
    // Sorted by display text, comparing UTF-16 code units.
    std::sort(names.begin(), names.end(), [](const OtherName& a, const OtherName& b) { return a.shown < b.shown; });
    return names;
}

int TFileListModel::SourceRows(const QModelIndex& parent) const
{
    // Extra rows have no children, so they count no source rows.
    return OwnerOf(parent) ? 0 : QIdentityProxyModel::rowCount(parent);
}

TFileListModel::Folder* TFileListModel::FolderOf(const QModelIndex& parent) const
{
    const QFileSystemModel* model = FileSystem();
    if (!model || !parent.isValid() || OwnerOf(parent)) return nullptr;
    const QModelIndex source = QIdentityProxyModel::mapToSource(parent);
    if (!source.isValid() || !model->isDir(source)) return nullptr;
    const QString path = model->filePath(source);
    auto found = folders_.find(path);
    // The first query for a folder reads its names into the cache. Later queries reuse that cache
    // until Refresh or a reset.
    if (found == folders_.end()) found = folders_.emplace(path, Folder{path, ReadOtherNames(path)}).first;
    return &found->second;
}

TFileListModel::Folder* TFileListModel::OwnerOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this) return nullptr;
    // A linear search by address. Indexes from another model, and invalid indexes, give null.
    for (auto& [path, folder] : folders_)
        if (index.internalPointer() == &folder) return &folder;
    return nullptr;
}

const TFileListModel::OtherName* TFileListModel::NameAt(const QModelIndex& index) const
{
    const Folder* folder = OwnerOf(index);
    if (!folder) return nullptr;
    // Extra rows follow the source rows. For a folder with 5 source rows and 2 extra names, row 6
    // is names[1].
    const int at = index.row() - SourceRows(parent(index));
    return at >= 0 && at < static_cast<int>(folder->names.size()) ? &folder->names[static_cast<std::size_t>(at)] : nullptr;
}

void TFileListModel::Refresh(const QString& folder)
{
    const QFileSystemModel* model = FileSystem();
    if (!model) return;
    // A folder the source model does not know, or cannot map, is left alone.
    const QModelIndex parent = mapFromSource(model->index(folder));
    if (!parent.isValid()) return;
    const QString path = model->filePath(model->index(folder));
    const int base = SourceRows(parent);
    // The old names are removed with notification before rereading, so that views never see stale
    // rows. The source row count base stays the same through this.
    if (auto old = folders_.find(path); old != folders_.end()) {
        if (!old->second.names.empty()) {
            beginRemoveRows(parent, base, base + static_cast<int>(old->second.names.size()) - 1);
            old->second.names.clear();
            endRemoveRows();
        }
    } else {
        // An unknown folder gets an empty entry, so that an empty reread still counts as read.
        folders_.emplace(path, Folder{path, {}});
    }
    std::vector<OtherName> names = ReadOtherNames(path);
    if (names.empty()) return;
    beginInsertRows(parent, base, base + static_cast<int>(names.size()) - 1);
    folders_[path].names = std::move(names);
    endInsertRows();
}

QString TFileListModel::OtherNamePath(const QModelIndex& index) const
{
    const OtherName* name = NameAt(index);
    return name ? name->path : QString();
}

QString TFileListModel::OtherNameNamed(const QString& folder, const QString& shown) const
{
    const QFileSystemModel* model = FileSystem();
    if (!model) return {};
    const auto found = folders_.find(model->filePath(model->index(folder)));
    if (found == folders_.end()) return {};
    for (const OtherName& n : found->second.names)
        if (n.shown == shown) return n.path;
    return {};
}

QModelIndex TFileListModel::index(int row, int column, const QModelIndex& parent) const
{
    const int base = SourceRows(parent);
    // Rows below the source count, and negative rows, go straight to the source model.
    if (row < base || row < 0) return QIdentityProxyModel::index(row, column, parent);
    Folder* folder = FolderOf(parent);
    // Extra rows use the same columns as the folder's source rows.
    if (!folder || row - base >= static_cast<int>(folder->names.size()) || column < 0 || column >= columnCount(parent))
        return {};
    return createIndex(row, column, folder);
}

QModelIndex TFileListModel::parent(const QModelIndex& child) const
{
    if (const Folder* folder = OwnerOf(child)) {
        const QFileSystemModel* model = FileSystem();
        // The parent of an extra row is found again from the folder's path, through the source
        // model.
        return model ? mapFromSource(model->index(folder->path)) : QModelIndex();
    }
    return QIdentityProxyModel::parent(child);
}

QModelIndex TFileListModel::sibling(int row, int column, const QModelIndex& index) const
{
    // Going through index() keeps a sibling of an extra row an extra row.
    if (OwnerOf(index)) return this->index(row, column, parent(index));
    return QIdentityProxyModel::sibling(row, column, index);
}

int TFileListModel::rowCount(const QModelIndex& parent) const
{
    if (OwnerOf(parent)) return 0;
    const Folder* folder = FolderOf(parent);
    return SourceRows(parent) + (folder ? static_cast<int>(folder->names.size()) : 0);
}

bool TFileListModel::hasChildren(const QModelIndex& parent) const
{
    return !OwnerOf(parent) && QIdentityProxyModel::hasChildren(parent);
}

bool TFileListModel::canFetchMore(const QModelIndex& parent) const
{
    return !OwnerOf(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void TFileListModel::fetchMore(const QModelIndex& parent)
{
    if (!OwnerOf(parent)) QIdentityProxyModel::fetchMore(parent);
}

QModelIndex TFileListModel::mapToSource(const QModelIndex& proxyIndex) const
{
    // Extra rows have no source row, so they map to an invalid index.
    if (OwnerOf(proxyIndex)) return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const
{
    // Extra rows can be selected but not edited, dragged or expanded.
    if (OwnerOf(index)) return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    const QFileSystemModel* model = FileSystem();
    if (!OwnerOf(index)) {
        // Source rows show the date in the same Japanese short format as the extra rows.
        if (model && index.column() == kDateColumn && role == Qt::DisplayRole)
            return DialogDate(model->lastModified(mapToSource(index)));
        return QIdentityProxyModel::data(index, role);
    }
    const OtherName* name = NameAt(index);
    if (!name) return {};
    // The file path role gives the lossless path, and the file name role gives the display text.
    if (role == QFileSystemModel::FilePathRole) return name->path;
    if (role == QFileSystemModel::FileNameRole) return name->shown;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignVCenter | (index.column() == 1 ? Qt::AlignRight : Qt::AlignLeft));
    if (role == Qt::DecorationRole && index.column() == 0 && model && model->iconProvider())
        return model->iconProvider()->icon(QAbstractFileIconProvider::File);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    switch (index.column()) {
    case 0: return name->shown;
    // The size uses the system locale's units. The type is looked up by the extension of the
    // display text.
    case 1: return QLocale::system().formattedDataSize(name->size);
    case 2: return QMimeDatabase().mimeTypeForFile(name->shown, QMimeDatabase::MatchExtension).comment();
    case kDateColumn: return DialogDate(name->modified);
    default: return {};
    }
}
