// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: Quillmaker developers
// quillmaker-sign-update: the publisher's tool that makes the key pair and the signatures an update is
// checked against (see UpdateSignature for what is signed).
#include "platform/SafeFile.h"
#include "updater/UpdateSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <sodium.h>
#include <sys/stat.h>

namespace {

// Printed for an unknown command or a wrong number of arguments; main then returns 2.
constexpr char Usage[] =
    "usage: quillmaker-sign-update keygen SECRET_KEY_FILE\n"
    "         makes a key pair: the secret key goes into the new file SECRET_KEY_FILE (mode 0600), the\n"
    "         public key (for QM_UPDATE_PUBLIC_KEY) is printed\n"
    "       quillmaker-sign-update list SECRET_KEY_FILE VERSION LIST_FILE\n"
    "         writes LIST_FILE.sig: the signature of UpdateList.ini for the release VERSION (the text of\n"
    "         LastVer.ini)\n"
    "       quillmaker-sign-update file SECRET_KEY_FILE VERSION NAME FILE\n"
    "         writes FILE.sig: the signature of FILE listed under the name NAME in release VERSION\n";

// Holds the expanded signing key of crypto_sign_SECRETKEYBYTES bytes, wiped with sodium_memzero
// when it is destroyed. Copying is deleted so the bytes live in this one buffer.
class SecretKey
{
public:
    SecretKey() = default;
    ~SecretKey() { sodium_memzero(m_bytes, sizeof m_bytes); }
    SecretKey(const SecretKey &) = delete;
    SecretKey &operator=(const SecretKey &) = delete;
    unsigned char *data() { return m_bytes; }
    const unsigned char *data() const { return m_bytes; }

private:
    unsigned char m_bytes[crypto_sign_SECRETKEYBYTES] = {};
};

// Does not return: it prints the message with the tool's name and exits with status 1.
[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "quillmaker-sign-update: %s\n", message.toLocal8Bit().constData());
    std::exit(1);
}

// A file that cannot be opened ends the tool through fail.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The key file holds the 32-byte seed as 64 hex digits; it must be readable by its owner only.
void loadSecretKey(const QString &path, SecretKey &key)
{
    // If any group or other permission bit is set, the tool refuses the file. For example, mode
    // 0644 & 077 = 044 is refused, while 0600 & 077 = 0 passes.
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        fail(QStringLiteral("cannot read %1").arg(path));
    if ((status.st_mode & 077) != 0)
        fail(QStringLiteral("%1 is readable by others; make it mode 0600").arg(path));
    // trimmed drops the newline that keygen writes after the digits.
    QByteArray hex = readFile(path).trimmed();
    unsigned char seed[crypto_sign_SEEDBYTES];
    size_t length = 0;
    const char *end = nullptr;
    // No characters are ignored, so parsing stops at the first non-hex character. Requiring
    // exactly 32 bytes and the end at the text's end rejects short, long or mixed text; for
    // example, 62 digits give length 31.
    const bool ok = sodium_hex2bin(seed, sizeof seed, hex.constData(), static_cast<size_t>(hex.size()),
                                   nullptr, &length, &end) == 0 &&
                    length == sizeof seed && end == hex.constData() + hex.size();
    // The hex copy is wiped whether or not parsing succeeded.
    sodium_memzero(hex.data(), static_cast<size_t>(hex.size()));
    if (!ok)
        fail(QStringLiteral("%1 holds no secret key (64 hex digits)").arg(path));
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    // The secret key is derived from the seed, so the file needs only the 32 seed bytes.
    crypto_sign_seed_keypair(publicKey, key.data(), seed);
    sodium_memzero(seed, sizeof seed);
}

// Turns the 32 key bytes into 64 lowercase hex digits, the form parsePublicKey reads.
QString publicKeyHex(const unsigned char *publicKey)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(publicKey), crypto_sign_PUBLICKEYBYTES).toHex());
}

int keygen(const QString &path)
{
    unsigned char seed[crypto_sign_SEEDBYTES];
    // The seed comes from libsodium's random source, which sodium_init in main has prepared.
    randombytes_buf(seed, sizeof seed);
    SecretKey key;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_seed_keypair(publicKey, key.data(), seed);
    // The file holds the seed as hex plus a newline, the form loadSecretKey reads back.
    QByteArray hex = QByteArray(reinterpret_cast<const char *>(seed), sizeof seed).toHex() + '\n';
    sodium_memzero(seed, sizeof seed);
    const QFileInfo info(path);
    try {
        SafeFile::createNew(info.absolutePath(), info.fileName(), hex, 0600);
    } catch (const SafeFileError &error) {
        // The copy is wiped here because fail exits and the wipe below would never run.
        sodium_memzero(hex.data(), static_cast<size_t>(hex.size()));
        fail(QString::fromUtf8(error.what()));
    }
    sodium_memzero(hex.data(), static_cast<size_t>(hex.size()));
    // The public key is printed only after the secret key file has been written.
    std::printf("%s\n", publicKeyHex(publicKey).toLatin1().constData());
    return 0;
}

int writeSignature(const QString &keyPath, const QByteArray &message, const QString &signedFile)
{
    SecretKey key;
    loadSecretKey(keyPath, key);
    // A detached Ed25519 signature is crypto_sign_BYTES (64) bytes long.
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(message.constData()),
                         static_cast<unsigned long long>(message.size()), key.data());
    try {
        // The signature goes next to the signed file as NAME.sig, the address the updater fetches
        // by appending ".sig".
        SafeFile::replaceFile(signedFile + QStringLiteral(".sig"), signature);
    } catch (const SafeFileError &error) {
        fail(QString::fromUtf8(error.what()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must succeed before randombytes_buf or any signing call.
    if (sodium_init() < 0)
        fail(QStringLiteral("libsodium cannot start"));
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // value(0) gives an empty string when there are no arguments, so that case falls through to
    // the usage text.
    const QString command = arguments.value(0);
    if (command == QLatin1String("keygen") && arguments.size() == 2)
        return keygen(arguments.at(1));
    if (command == QLatin1String("list") && arguments.size() == 4)
        return writeSignature(
            arguments.at(1),
            UpdateSignature::listMessage(arguments.at(2).trimmed(), readFile(arguments.at(3))),
            arguments.at(3));
    if (command == QLatin1String("file") && arguments.size() == 5)
        return writeSignature(arguments.at(1),
                              UpdateSignature::fileMessage(arguments.at(2).trimmed(), arguments.at(3),
                                                           readFile(arguments.at(4))),
                              arguments.at(4));
    std::fputs(Usage, stderr);
    return 2;
}
