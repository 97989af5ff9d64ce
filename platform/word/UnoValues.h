// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QFileInfo>
#include <QString>
#include <QUrl>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <initializer_list>
#include <rtl/ustring.hxx>

// Values crossing between Qt and UNO. Both string types hold UTF-16 code units, so conversion is a copy.

inline rtl::OUString toOUString(const QString &text)
{
    static_assert(sizeof(sal_Unicode) == sizeof(QChar));
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

inline QString toQString(const rtl::OUString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getStr()), text.getLength());
}

// The engine takes files as percent-encoded file URLs; a relative path is taken from our working folder.
inline rtl::OUString toFileUrl(const QString &path)
{
    return toOUString(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

// One entry of a media descriptor or argument list.
inline css::beans::PropertyValue property(const char *name, const css::uno::Any &value)
{
    return css::beans::PropertyValue(rtl::OUString::createFromAscii(name), 0, value,
                                     css::beans::PropertyState_DIRECT_VALUE);
}

// A sequence of the given elements (the SDK offers no initializer-list constructor outside the engine).
template <typename T> css::uno::Sequence<T> sequenceOf(std::initializer_list<T> elements)
{
    return css::uno::Sequence<T>(elements.begin(), static_cast<sal_Int32>(elements.size()));
}
