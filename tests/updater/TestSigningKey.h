// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
#pragma once

#include <QByteArray>
#include <QString>
#include <sodium.h>
#include <stdexcept>

// A publisher key made up for one test, never stored anywhere.
class TestSigningKey
{
public:
    // sodium_init has to succeed before any other libsodium call, and a negative result throws. A
    // fresh key pair is made for every object.
    TestSigningKey()
    {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium cannot start");
        crypto_sign_keypair(m_public, m_secret);
    }
    // The secret key is wiped when the object ends.
    ~TestSigningKey() { sodium_memzero(m_secret, sizeof m_secret); }
    // Copying is deleted, so the secret key exists in one object only.
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;

    // Hex text of the public key, the form environment.publicKey takes.
    QString publicKeyHex() const
    {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(m_public), sizeof m_public).toHex());
    }

    // The detached signature, 64 bytes.
    QByteArray sign(const QByteArray &data) const
    {
        // crypto_sign_BYTES long. The length output is passed as nullptr because a detached
        // signature always has this size.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long long>(data.size()), m_secret);
        return signature;
    }

private:
    // Filled once by crypto_sign_keypair and never changed after.
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    // Never leaves the object except through sign().
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
};
