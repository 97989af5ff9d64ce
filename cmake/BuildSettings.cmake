# Addresses and names fixed at build time. All empty by default: an empty address means the
# feature sends nothing (or, for a link, opens nothing).
set(QM_UPDATE_SERVER "" CACHE STRING "Update server base address, e.g. http://host:port")
set(QM_COUNTER_SCRIPT_HOST "" CACHE STRING "Host of the usage counter script")
set(QM_COUNTER_SITE_ID "" CACHE STRING "Site identifier of the usage counter")
set(QM_COUNTER_CORE_HOST "" CACHE STRING "Host of the usage counter core request")
set(QM_PRODUCT_PAGE "" CACHE STRING "Product page address, sent as Referer of the usage ping")
set(QM_TUTORIAL_PAGE "" CACHE STRING "Tutorial page opened from the main window")
set(QM_PUBLISHER_NAME "" CACHE STRING "Publisher's short name shown in the status bar")
set(QM_PUBLISHER_URL "" CACHE STRING "Publisher's web address")
set(QM_UPDATE_PUBLIC_KEY "" CACHE STRING "Ed25519 public key (64 hex digits) that update files are checked against")

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/BuildSettings.h @ONLY)
add_library(qm_build_settings INTERFACE)
target_include_directories(qm_build_settings INTERFACE ${CMAKE_BINARY_DIR}/generated)
