// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoConnection.h"

#include "platform/word/UnoCall.h"
#include "platform/word/UnoValues.h"

#include <QUrl>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <mutex>
#include <rtl/bootstrap.hxx>

using namespace css;

namespace {

// The bridge writes to the engine's pipe from threads of its own; when the engine ends (quit, or killed
// by the watchdog) before the bridge has noticed, that write raises SIGPIPE, whose default action would
// end this whole program. Ignored, the write fails and the bridge is disposed like on any lost
// connection. A handler the program has installed itself is left alone.
void ignoreBrokenPipes()
{
    struct sigaction current = {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, nullptr);
    }
}

// The UNO runtime of this process, set up once. It takes its types and its few services (connector,
// bridge) from the engine's own installation, so no bootstrap file is needed beside our program.
uno::Reference<uno::XComponentContext> localContext()
{
    static std::mutex mutex;
    static uno::Reference<uno::XComponentContext> context;
    const std::lock_guard lock(mutex);
    if (!context.is()) {
        ignoreBrokenPipes();
        const rtl::OUString program = toOUString(
            QUrl::fromLocalFile(QStringLiteral(QM_OFFICE_PROGRAM_DIR)).toString(QUrl::FullyEncoded));
        rtl::Bootstrap::set("URE_INTERNAL_LIB_DIR", program);
        rtl::Bootstrap::set("UNO_TYPES", program + "/types.rdb " + program + "/types/offapi.rdb");
        rtl::Bootstrap::set("UNO_SERVICES", program + "/services.rdb");
        context = unoCall("Starting the UNO runtime",
                          [] { return cppu::defaultBootstrap_InitialComponentContext(); });
    }
    return context;
}

} // namespace

UnoConnection::UnoConnection(uno::Reference<bridge::XBridge> bridge,
                             uno::Reference<uno::XComponentContext> engineContext)
    : m_bridge(std::move(bridge)), m_engineContext(std::move(engineContext))
{
}

std::unique_ptr<UnoConnection> UnoConnection::tryConnect(const QString &pipeName)
{
    const uno::Reference<uno::XComponentContext> local = localContext();
    return unoCall("Connecting to the office engine", [&]() -> std::unique_ptr<UnoConnection> {
        uno::Reference<connection::XConnection> connection;
        try {
            connection = connection::Connector::create(local)->connect(
                toOUString(QStringLiteral("pipe,name=") + pipeName));
        } catch (const connection::NoConnectException &) {
            return nullptr;
        }
        const uno::Reference<bridge::XBridge> bridge =
            bridge::BridgeFactory::create(local)->createBridge(rtl::OUString(), "urp", connection, nullptr);
        const uno::Reference<uno::XComponentContext> engineContext(
            bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
        return std::unique_ptr<UnoConnection>(new UnoConnection(bridge, engineContext));
    });
}

UnoConnection::~UnoConnection()
{
    m_engineContext.clear();
    try {
        uno::Reference<lang::XComponent>(m_bridge, uno::UNO_QUERY_THROW)->dispose();
    } catch (const uno::Exception &) {
        // Already disposed because the engine went away: nothing left to release.
    }
}
