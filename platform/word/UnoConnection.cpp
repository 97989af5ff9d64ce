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
#include <condition_variable>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <mutex>
#include <rtl/bootstrap.hxx>
#include <string>
#include <thread>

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

// Closes a connection when the calls made over it have not returned within a bound. Closing shuts the
// socket down, so the bridge's reader wakes, the bridge is disposed and every pending call fails.
class Deadline
{
public:
    Deadline(std::chrono::milliseconds bound, uno::Reference<connection::XConnection> connection)
        : m_connection(std::move(connection)), m_thread([this, bound] { watch(bound); })
    {
    }
    ~Deadline()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;

    bool expired() const
    {
        const std::lock_guard lock(m_mutex);
        return m_expired;
    }

private:
    void watch(std::chrono::milliseconds bound)
    {
        std::unique_lock lock(m_mutex);
        if (m_changed.wait_for(lock, bound, [this] { return m_done; }))
            return;
        m_expired = true;
        lock.unlock();
        try {
            m_connection->close();
        } catch (const uno::Exception &) {
            // Already closed: the calls fail either way.
        }
    }

    uno::Reference<connection::XConnection> m_connection;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    bool m_expired = false;
    std::thread m_thread;
};

void disposeBridge(const uno::Reference<bridge::XBridge> &bridge)
{
    try {
        uno::Reference<lang::XComponent>(bridge, uno::UNO_QUERY_THROW)->dispose();
    } catch (const uno::Exception &) {
        // Already disposed because the connection went away: nothing left to release.
    }
}

[[noreturn]] void throwTimeout(std::chrono::milliseconds bound)
{
    throw UnoTimeoutError("The office engine did not answer within " + std::to_string(bound.count()) + " ms");
}

} // namespace

UnoConnection::UnoConnection(uno::Reference<connection::XConnection> connection,
                             uno::Reference<bridge::XBridge> bridge,
                             uno::Reference<uno::XComponentContext> engineContext)
    : m_connection(std::move(connection)), m_bridge(std::move(bridge)),
      m_engineContext(std::move(engineContext))
{
}

std::unique_ptr<UnoConnection> UnoConnection::tryConnect(const QString &pipeName,
                                                         std::chrono::milliseconds bound)
{
    const uno::Reference<uno::XComponentContext> local = localContext();
    uno::Reference<connection::XConnection> connection;
    try {
        connection = connection::Connector::create(local)->connect(
            toOUString(QStringLiteral("pipe,name=") + pipeName));
    } catch (const connection::NoConnectException &) {
        return nullptr;
    } catch (const uno::Exception &) {
        rethrowAsWordError("Connecting to the office engine");
    }
    // Connecting succeeds as soon as the peer's socket accepts; whether an engine is behind it shows only
    // when it answers the first call.
    uno::Reference<bridge::XBridge> bridge;
    uno::Reference<uno::XComponentContext> engineContext;
    bool expired = false;
    try {
        const Deadline deadline(bound, connection);
        try {
            bridge = bridge::BridgeFactory::create(local)->createBridge(rtl::OUString(), "urp", connection,
                                                                        nullptr);
            engineContext.set(bridge->getInstance("StarOffice.ComponentContext"), uno::UNO_QUERY_THROW);
        } catch (const uno::Exception &) {
            if (!deadline.expired())
                throw;
        }
        expired = deadline.expired();
    } catch (const uno::Exception &) {
        disposeBridge(bridge);
        rethrowAsWordError("Connecting to the office engine");
    }
    if (expired) {
        disposeBridge(bridge);
        throwTimeout(bound);
    }
    return std::unique_ptr<UnoConnection>(new UnoConnection(connection, bridge, engineContext));
}

void UnoConnection::withinBound(std::chrono::milliseconds bound, const std::function<void()> &calls)
{
    bool expired = false;
    {
        const Deadline deadline(bound, m_connection);
        try {
            calls();
        } catch (const uno::Exception &) {
            if (!deadline.expired())
                throw;
        }
        expired = deadline.expired();
    }
    if (expired)
        throwTimeout(bound);
}

UnoConnection::~UnoConnection()
{
    m_engineContext.clear();
    disposeBridge(m_bridge);
}
