// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "run/FileListModel.h"

namespace {

// The array has ColumnCount entries in the order of the Column enum, so headerData can index it by
// section.
const QString columnTitles[FileListModel::ColumnCount] = {
    QStringLiteral("序    号"),    QStringLiteral("文件名称"), QStringLiteral("路    径"),
    QStringLiteral("文件大小(K)"), QStringLiteral("转换状态"),
};

} // namespace

int FileListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows, and a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FileListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    // The row bound guards an index kept by a view after rows were removed; only the display role
    // carries text.
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const FileListRow &r = m_rows.at(index.row());
    switch (index.column()) {
    case CaptionColumn:
        return r.caption;
    case NameColumn:
        return r.name;
    case PathColumn:
        return r.path;
    case SizeColumn:
        return r.size;
    case StatusColumn:
        return r.status();
    default:
        return {};
    }
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers, other roles and sections outside the columns return an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    return columnTitles[section];
}

Qt::ItemFlags FileListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // ItemIsEditable is absent, which keeps the list read-only in the view.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void FileListModel::appendRow(const QString &name, const QString &path, const QString &size)
{
    // The caption is one past the old size: with 3 rows, the new row has index 3 and caption "4".
    const int index = int(m_rows.size());
    beginInsertRows(QModelIndex(), index, index);
    m_rows.append({QString::number(index + 1), name, path, size, JobOutcome::Waiting});
    endInsertRows();
}

void FileListModel::setOutcome(int index, JobOutcome outcome)
{
    if (index < 0 || index >= m_rows.size())
        return;
    m_rows[index].outcome = outcome;
    const QModelIndex cell = this->index(index, StatusColumn);
    // Only the status cell changes, so views are told of that one cell.
    emit dataChanged(cell, cell, {Qt::DisplayRole});
}

void FileListModel::removeRowAt(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    // The begin and end calls bracket the change so that attached views update their rows in step.
    beginRemoveRows(QModelIndex(), index, index);
    m_rows.removeAt(index);
    endRemoveRows();
}

void FileListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
