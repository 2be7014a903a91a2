/*
 * Builds a test certificate authority by running the openssl program through the shell. The
 * constructor first makes a self-signed CA, then two server certificates signed by it. Each server
 * gets a new key and a signing request, then a certificate signed with a subjectAltName extension
 * file. The && chain stops at the first failing command, so m_ok is true only when all three
 * certificates exist.
 */
#include "support/test_ca.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace ravelin {

namespace {

// Single quotes make the shell take a path containing spaces as one word.
std::string quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

bool run(const std::string& command) {
    // Output is discarded; success means the shell command exited with 0.
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Common prefix: a new P-256 elliptic-curve key, written without a passphrase (-nodes).
constexpr const char* kNewKey =
    "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

} // namespace

TestCa::TestCa(const std::filesystem::path& folder)
    : m_folder(folder), m_ca(folder / "ca.pem"), m_caKey(folder / "ca.key"),
      m_cert(folder / "server.pem"), m_key(folder / "server.key"),
      m_otherCert(folder / "other.pem"), m_otherKey(folder / "other.key") {
    std::filesystem::create_directories(folder);
    // The CA must come first, because makeServer signs with m_ca and m_caKey.
    m_ok = run(std::string(kNewKey) + " -x509 -days 2 -subj '/CN=Ravelin Test CA' -keyout " +
               quoted(m_caKey) + " -out " + quoted(m_ca)) &&
           makeServer(m_key, m_cert, "localhost", "DNS:localhost,IP:127.0.0.1,IP:::1") &&
           makeServer(m_otherKey, m_otherCert, "elsewhere.test", "DNS:elsewhere.test");
}

bool TestCa::makeServer(const std::filesystem::path& key, const std::filesystem::path& cert,
                        const char* name, const char* altNames) {
    // Example: name "localhost" gives localhost.csr and localhost.ext in the folder.
    const std::filesystem::path request = m_folder / (std::string(name) + ".csr");
    const std::filesystem::path extensions = m_folder / (std::string(name) + ".ext");
    std::ofstream(extensions) << "subjectAltName=" << altNames << "\n";
    // Step one makes the key and signing request; step two signs it with the CA, and
    // -CAcreateserial creates the serial-number file on the first signing.
    return run(std::string(kNewKey) + " -subj '/CN=" + name + "' -keyout " + quoted(key) +
               " -out " + quoted(request)) &&
           run("openssl x509 -req -days 2 -in " + quoted(request) + " -CA " + quoted(m_ca) +
               " -CAkey " + quoted(m_caKey) + " -CAcreateserial -extfile " + quoted(extensions) +
               " -out " + quoted(cert));
}

void TestCa::trustInThisProcess() const {
    ::setenv("SSL_CERT_FILE", m_ca.c_str(), 1);
}

} // namespace ravelin
