// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QString>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>

// One UNO bridge to the engine over its named pipe. A bridge serves the thread that made it; when the
// engine process ends, the bridge is disposed and every call pending on it fails at once.
class UnoConnection
{
public:
    // One try to reach the pipe, without waiting: nullptr when no engine listens on it.
    // Throws WordError when an engine answers but the bridge cannot be set up.
    static std::unique_ptr<UnoConnection> tryConnect(const QString &pipeName);

    // Disposes the bridge; the engine keeps running.
    ~UnoConnection();
    UnoConnection(const UnoConnection &) = delete;
    UnoConnection &operator=(const UnoConnection &) = delete;

    // The engine's component context, the root of every engine object reached through this bridge.
    const css::uno::Reference<css::uno::XComponentContext> &engineContext() const { return m_engineContext; }

private:
    UnoConnection(css::uno::Reference<css::bridge::XBridge> bridge,
                  css::uno::Reference<css::uno::XComponentContext> engineContext);

    css::uno::Reference<css::bridge::XBridge> m_bridge;
    css::uno::Reference<css::uno::XComponentContext> m_engineContext;
};
