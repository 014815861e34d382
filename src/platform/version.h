// The program's version, written once: the project version of CMakeLists.txt, which the
// build gives every layer as QRB_VERSION ("2.0.2").
#pragma once

#ifndef QRB_VERSION
#error "QRB_VERSION is the project version that CMakeLists.txt defines"
#endif

namespace qrb {

// The line of --version, also named by the bulletins: "qrb-ibbs 2.0.2".
inline constexpr const char* kVersionLine = "qrb-ibbs " QRB_VERSION;

}  // namespace qrb
