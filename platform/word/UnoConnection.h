// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordError.h"

#include <QString>
#include <chrono>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <functional>
#include <memory>

// The peer on the pipe accepted the connection but did not answer within the bound.
class UnoTimeoutError : public WordError
{
public:
    using WordError::WordError;
};

// One UNO bridge to the engine over its named pipe. A bridge serves the thread that made it; when the
// engine process ends, the bridge is disposed and every call pending on it fails at once.
class UnoConnection
{
public:
    // One try to reach the pipe, without waiting: nullptr when no engine listens on it. Throws
    // UnoTimeoutError when the peer accepts but does not answer within `bound` (a hung or a fake engine
    // must not hold the caller for ever), WordError when it answers but the bridge cannot be set up.
    // Callers check the socket's owner first (PipeSocket).
    static std::unique_ptr<UnoConnection> tryConnect(const QString &pipeName,
                                                     std::chrono::milliseconds bound);

    // Runs calls over this bridge; when they have not returned within bound, the connection is closed,
    // which fails them, and UnoTimeoutError is thrown. UNO exceptions pass through as they are.
    void withinBound(std::chrono::milliseconds bound, const std::function<void()> &calls);

    // Disposes the bridge; the engine keeps running.
    ~UnoConnection();
    UnoConnection(const UnoConnection &) = delete;
    UnoConnection &operator=(const UnoConnection &) = delete;

    // The engine's component context, the root of every engine object reached through this bridge.
    const css::uno::Reference<css::uno::XComponentContext> &engineContext() const { return m_engineContext; }

private:
    UnoConnection(css::uno::Reference<css::connection::XConnection> connection,
                  css::uno::Reference<css::bridge::XBridge> bridge,
                  css::uno::Reference<css::uno::XComponentContext> engineContext);

    css::uno::Reference<css::connection::XConnection> m_connection;
    css::uno::Reference<css::bridge::XBridge> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_engineContext;
};
