// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#include "platform/word/UnoCall.h"

#include "platform/word/UnoValues.h"

#include <cppuhelper/exc_hlp.hxx>

void rethrowAsWordError(const char *operation)
{
    const css::uno::Any caught = cppu::getCaughtException();
    css::uno::Exception exception;
    // If the caught value is not a UNO Exception, the extraction fails and Message stays empty;
    // the type name still shows which exception it was.
    caught >>= exception;
    const QString message = QString::fromUtf8(operation) + QStringLiteral(" failed: ") +
                            toQString(caught.getValueTypeName()) + QStringLiteral(": ") +
                            toQString(exception.Message);
    throw WordError(message.toStdString());
}
