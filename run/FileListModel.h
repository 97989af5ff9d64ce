// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "run/FileListRow.h"

#include <QAbstractTableModel>
#include <QList>

// The rows of the next batch run, shown read-only by the window's report list.
class FileListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { CaptionColumn, NameColumn, PathColumn, SizeColumn, StatusColumn, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const FileListRow &row(int index) const { return m_rows.at(index); }

    // Appends a row captioned with the new row count, waiting to be converted.
    void appendRow(const QString &name, const QString &path, const QString &size);
    // Sets the outcome shown in sub-item 3 of a row; an index outside the list is ignored.
    void setOutcome(int index, JobOutcome outcome);
    void removeRowAt(int index);
    void clear();

private:
    QList<FileListRow> m_rows;
};
