// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/VersionRecord.h"

#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <elf.h>
#include <optional>

namespace {

// Layout written by resources/VersionRecord.cpp.in: marker, file version, product version.
constexpr char RecordMarker[16] = "QM-VERSION-REC1";
// A 16-byte marker (its 15 characters and the terminating zero), then four 16-bit file-version
// parts and four product-version parts: 32 bytes in all.
constexpr qint64 RecordSize = 16 + 4 * 2 + 4 * 2;
constexpr char SectionName[] = ".qm_version";
// Bounds that no real program reaches; they stop a damaged header from driving huge reads.
constexpr quint64 MaxSections = 1 << 20;
constexpr qint64 MaxNameTableSize = 1 << 20;

// Reads byte ranges of an open file and converts fields to host order, big- or little-endian as
// the file's identification bytes declared.
class ElfFile
{
public:
    ElfFile(QFile &file, bool bigEndian) : m_file(file), m_bigEndian(bigEndian) {}

    template <typename T> T fix(T value) const
    {
        return m_bigEndian ? qFromBigEndian(value) : qFromLittleEndian(value);
    }

    std::optional<QByteArray> read(quint64 offset, quint64 length) const
    {
        const auto size = static_cast<quint64>(m_file.size());
        // The length is checked against size - offset rather than computing offset + length, which
        // could overflow. A read that returns fewer bytes also fails.
        if (offset > size || length > size - offset || !m_file.seek(static_cast<qint64>(offset)))
            return std::nullopt;
        QByteArray bytes = m_file.read(static_cast<qint64>(length));
        if (static_cast<quint64>(bytes.size()) != length)
            return std::nullopt;
        return bytes;
    }

    template <typename T> std::optional<T> readStruct(quint64 offset) const
    {
        const std::optional<QByteArray> bytes = read(offset, sizeof(T));
        if (!bytes)
            return std::nullopt;
        // The bytes are copied rather than cast, since the buffer gives no alignment for T. Fields
        // stay in file byte order, so callers pass each one through fix.
        T value;
        std::memcpy(&value, bytes->constData(), sizeof(T));
        return value;
    }

private:
    QFile &m_file;
    bool m_bigEndian;
};

// The contents of the named section, for either ELF class.
template <typename Ehdr, typename Shdr>
std::optional<QByteArray> sectionContents(const ElfFile &elf, const char *name)
{
    const std::optional<Ehdr> header = elf.readStruct<Ehdr>(0);
    if (!header)
        return std::nullopt;
    const quint64 tableOffset = elf.fix(header->e_shoff);
    const quint64 entrySize = elf.fix(header->e_shentsize);
    // An offset of 0 means the file has no section table. An entry size smaller than Shdr would
    // make each read run into the next entry.
    if (tableOffset == 0 || entrySize < sizeof(Shdr))
        return std::nullopt;
    const auto sectionHeader = [&](quint64 index) {
        return elf.readStruct<Shdr>(tableOffset + index * entrySize);
    };

    // Files with very many sections keep the count and the name table's index in section 0.
    quint64 count = elf.fix(header->e_shnum);
    quint64 namesIndex = elf.fix(header->e_shstrndx);
    // A zero e_shnum takes the count from section 0's sh_size, and SHN_XINDEX takes the name-table
    // index from its sh_link.
    if (count == 0 || namesIndex == SHN_XINDEX) {
        const std::optional<Shdr> first = sectionHeader(0);
        if (!first)
            return std::nullopt;
        if (count == 0)
            count = elf.fix(first->sh_size);
        if (namesIndex == SHN_XINDEX)
            namesIndex = elf.fix(first->sh_link);
    }
    // With at most 2^20 sections and a 16-bit entry size, index * entrySize stays below 2^37. The
    // name-table index must also name a section that exists.
    if (count > MaxSections || namesIndex >= count)
        return std::nullopt;

    const std::optional<Shdr> namesHeader = sectionHeader(namesIndex);
    if (!namesHeader || elf.fix(namesHeader->sh_size) > static_cast<quint64>(MaxNameTableSize))
        return std::nullopt;
    const std::optional<QByteArray> names =
        elf.read(elf.fix(namesHeader->sh_offset), elf.fix(namesHeader->sh_size));
    if (!names)
        return std::nullopt;

    for (quint64 i = 0; i < count; ++i) {
        const std::optional<Shdr> section = sectionHeader(i);
        if (!section)
            return std::nullopt;
        const quint64 nameOffset = elf.fix(section->sh_name);
        // Entries whose name offset falls outside the name table, and SHT_NOBITS sections, which
        // have no bytes in the file, are skipped.
        if (nameOffset >= static_cast<quint64>(names->size()) || elf.fix(section->sh_type) == SHT_NOBITS)
            continue;
        const char *sectionName = names->constData() + nameOffset;
        const auto room = static_cast<size_t>(names->size()) - nameOffset;
        // When strnlen reaches `room`, the name runs to the end of the table with no terminating
        // zero, so strcmp could read past it; such entries are skipped.
        if (strnlen(sectionName, room) == room || std::strcmp(sectionName, name) != 0)
            continue;
        // Only the record's own bytes are needed; the section may hold more than one record.
        const quint64 size = elf.fix(section->sh_size);
        if (size < static_cast<quint64>(RecordSize))
            continue;
        // The first section with a matching name and at least 32 bytes wins; a shorter one is
        // passed over and the search goes on.
        return elf.read(elf.fix(section->sh_offset), RecordSize);
    }
    return std::nullopt;
}

} // namespace

QString readFileVersionText(const QString &programPath)
{
    const QString none = QStringLiteral("0.0.0.0");
    QFile file(programPath);
    if (!file.open(QIODevice::ReadOnly))
        return none;
    // The 16 identification bytes hold the magic number, the class and the byte order.
    const QByteArray ident = file.read(EI_NIDENT);
    if (ident.size() != EI_NIDENT || !ident.startsWith(QByteArrayView(ELFMAG, SELFMAG)))
        return none;
    const char dataEncoding = ident.at(EI_DATA);
    if (dataEncoding != ELFDATA2LSB && dataEncoding != ELFDATA2MSB)
        return none;
    const ElfFile elf(file, dataEncoding == ELFDATA2MSB);

    std::optional<QByteArray> record;
    if (ident.at(EI_CLASS) == ELFCLASS64)
        record = sectionContents<Elf64_Ehdr, Elf64_Shdr>(elf, SectionName);
    else if (ident.at(EI_CLASS) == ELFCLASS32)
        record = sectionContents<Elf32_Ehdr, Elf32_Shdr>(elf, SectionName);
    // All 16 marker bytes are compared, the terminating zero included.
    if (!record || std::memcmp(record->constData(), RecordMarker, sizeof RecordMarker) != 0)
        return none;

    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        quint16 part = 0;
        std::memcpy(&part, record->constData() + sizeof RecordMarker + i * sizeof part, sizeof part);
        parts.append(QString::number(elf.fix(part)));
    }
    return parts.join(u'.');
}
