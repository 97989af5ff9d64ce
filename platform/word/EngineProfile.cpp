// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/EngineProfile.h"

#include "platform/word/UnoValues.h"

#include <QFile>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XFlushable.hpp>

using namespace css;

namespace {

// The engine's setup node: the running version is read from one of its properties and copied into
// the other.
constexpr char ProductNode[] = "/org.openoffice.Setup/Product";
constexpr char RunningVersion[] = "ooSetupVersion";
constexpr char LastVersion[] = "ooSetupLastVersion";

} // namespace

namespace EngineProfile {

bool isPrepared(const QString &profileDir)
{
    // A missing or unreadable file counts as not prepared.
    QFile modifications(profileDir + QStringLiteral("/user/registrymodifications.xcu"));
    if (!modifications.open(QIODevice::ReadOnly))
        return false;
    // A plain text search, not a parse: only the property's name attribute is sought, so any
    // recorded value, even an older version's, counts as prepared.
    return modifications.readAll().contains(QByteArray("oor:name=\"") + LastVersion + '"');
}

void recordRunningVersion(const uno::Reference<uno::XComponentContext> &engineContext)
{
    const uno::Reference<lang::XMultiServiceFactory> provider =
        configuration::theDefaultProvider::get(engineContext);
    const beans::NamedValue nodePath("nodepath", uno::Any(rtl::OUString::createFromAscii(ProductNode)));
    // An update access is needed, because a read-only one cannot replace values; UNO_QUERY_THROW
    // turns a missing interface into an exception.
    const uno::Reference<container::XNameAccess> product(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                              sequenceOf({uno::Any(nodePath)})),
        uno::UNO_QUERY_THROW);
    // The version is passed on as the same Any, so its type is unchanged.
    const uno::Any version = product->getByName(rtl::OUString::createFromAscii(RunningVersion));
    uno::Reference<container::XNameReplace>(product, uno::UNO_QUERY_THROW)
        ->replaceByName(rtl::OUString::createFromAscii(LastVersion), version);
    // commitChanges applies the replacement, and flush then has the provider write it to the
    // profile now.
    uno::Reference<util::XChangesBatch>(product, uno::UNO_QUERY_THROW)->commitChanges();
    uno::Reference<util::XFlushable>(provider, uno::UNO_QUERY_THROW)->flush();
}

} // namespace EngineProfile
