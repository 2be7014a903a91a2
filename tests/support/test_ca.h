#pragma once

// A certificate authority of the test's own, made with the openssl program: one CA and one
// server certificate for "localhost", 127.0.0.1 and ::1, and one for another name, for servers
// started by tests. Clients trust the CA through SSL_CERT_FILE, which trustInThisProcess() sets.

#include <filesystem>

namespace ravelin {

class TestCa {
public:
    // Writes the files below folder. ok() tells whether openssl made them all.
    explicit TestCa(const std::filesystem::path& folder);

    bool ok() const { return m_ok; }
    const std::filesystem::path& caFile() const { return m_ca; }
    // Certificate and key of the server "localhost".
    const std::filesystem::path& certFile() const { return m_cert; }
    const std::filesystem::path& keyFile() const { return m_key; }
    // Certificate and key of a server named "elsewhere.test", signed by the same CA.
    const std::filesystem::path& otherCertFile() const { return m_otherCert; }
    const std::filesystem::path& otherKeyFile() const { return m_otherKey; }

    // Points SSL_CERT_FILE at the CA, so that OpenSSL and the actions trust it.
    void trustInThisProcess() const;

private:
    bool makeServer(const std::filesystem::path& key, const std::filesystem::path& cert,
                    const char* name, const char* altNames);

    std::filesystem::path m_folder;
    std::filesystem::path m_ca;
    std::filesystem::path m_caKey;
    std::filesystem::path m_cert;
    std::filesystem::path m_key;
    std::filesystem::path m_otherCert;
    std::filesystem::path m_otherKey;
    bool m_ok = false;
};

} // namespace ravelin
