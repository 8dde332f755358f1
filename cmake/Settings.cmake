# Build-time settings. Empty cloud options select the embedded database.
set(PACELARK_FIREBASE_API_KEY "" CACHE STRING "Cloud project: API key")
set(PACELARK_FIREBASE_APP_ID "" CACHE STRING "Cloud project: application id")
set(PACELARK_FIREBASE_MESSAGING_SENDER_ID "" CACHE STRING "Cloud project: messaging sender id")
set(PACELARK_FIREBASE_PROJECT_ID "" CACHE STRING "Cloud project: project id")
set(PACELARK_FIREBASE_AUTH_DOMAIN "" CACHE STRING "Cloud project: authentication domain")
set(PACELARK_FIREBASE_STORAGE_BUCKET "" CACHE STRING "Cloud project: storage bucket")
set(PACELARK_FIREBASE_MEASUREMENT_ID "" CACHE STRING "Cloud project: measurement id")

set(PACELARK_WEBSITE_URL "https://pacelark.example" CACHE STRING "Product website address")
set(PACELARK_SUPPORT_EMAIL "support@pacelark.example" CACHE STRING "Support e-mail address")
set(PACELARK_VERSION "${PROJECT_VERSION}" CACHE STRING "Version text shown in the settings")
set(PACELARK_BUILD_NUMBER "1" CACHE STRING "Build number shown in the settings")

option(PACELARK_BUILD_TESTS "Build the test suites" ON)
