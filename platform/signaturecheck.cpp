/*
 * Checks that a byte string carries a valid Ed25519 signature under a PEM public key read from a
 * file, whose path a test may replace. verify rejects at the first failing step, in this order:
 * signature present, strict Base64 of exactly 64 bytes, key file readable, PEM holding an Ed25519
 * key, then one OpenSSL verification. The unique_ptr deleters free each OpenSSL object on every
 * return path.
 */
#include "platform/signaturecheck.h"

#include <QCoreApplication>
#include <QFile>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace signatureCheck {
namespace {
constexpr int ed25519SignatureSize = 64;
// A public key PEM file is a few hundred bytes.
constexpr qint64 keyFileLimit = 16 * 1024;

// A function-local static, so the chosen path exists from first use; empty means the default file
// beside the executable.
QString& chosenKeyFile()
{
    static QString path;
    return path;
}

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};

// Writes why only when the caller gave somewhere to put it, and always yields false, so each check
// ends in a single return.
bool reject(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}
}

QString keyFile()
{
    if (!chosenKeyFile().isEmpty())
        return chosenKeyFile();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/update-key.pem");
}

void setKeyFile(const QString& path)
{
    chosenKeyFile() = path;
}

bool verify(const QByteArray& data, const QByteArray& signatureBase64, QString* reason)
{
    if (signatureBase64.isEmpty())
        return reject(reason, QStringLiteral("no signature"));
    const auto decoded = QByteArray::fromBase64Encoding(signatureBase64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != ed25519SignatureSize)
        return reject(reason, QStringLiteral("malformed signature"));

    QFile file(keyFile());
    if (!file.open(QIODevice::ReadOnly))
        return reject(reason, QStringLiteral("no key file ") + file.fileName());
    // At most 16 KiB is read, so a longer file is parsed only from its start.
    const QByteArray pem = file.read(keyFileLimit);
    file.close();

    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), pem.size()));
    if (!bio)
        return reject(reason, QStringLiteral("out of memory"));
    std::unique_ptr<EVP_PKEY, PkeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return reject(reason, QStringLiteral("key file holds no Ed25519 public key"));

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // Ed25519 takes no separate digest, so the digest argument is null and the message is checked
    // in one EVP_DigestVerify call rather than by updates.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return reject(reason, QStringLiteral("verifier unavailable"));
    const auto* signature = reinterpret_cast<const unsigned char*>(decoded.decoded.constData());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    if (EVP_DigestVerify(ctx.get(), signature, size_t(decoded.decoded.size()), bytes, size_t(data.size())) != 1)
        return reject(reason, QStringLiteral("signature does not match"));
    return true;
}

}
