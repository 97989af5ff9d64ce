// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include "platform/word/WordDocument.h"

#include <com/sun/star/lang/XComponent.hpp>

// A Writer document in the engine. It is closed when this object goes, whatever happened to it.
class UnoWordDocument : public WordDocument
{
public:
    explicit UnoWordDocument(css::uno::Reference<css::lang::XComponent> component);
    ~UnoWordDocument() override;
    UnoWordDocument(const UnoWordDocument &) = delete;
    UnoWordDocument &operator=(const UnoWordDocument &) = delete;

    void saveAs(const QString &fileName, DocumentFormat format) override;

private:
    css::uno::Reference<css::lang::XComponent> m_component;
};
