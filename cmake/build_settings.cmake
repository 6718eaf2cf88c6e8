# Addresses, ad-unit ids and client credentials are fixed at build time, never read at run time.
set(DRAVELLE_LINK_COMPANION_APP "https://play.google.com/store/apps/details?id=com.dravelle.companion" CACHE STRING "Companion app's store page")
set(DRAVELLE_LINK_EXERCISE_VIDEOS "https://dravelle.example.com/videos" CACHE STRING "Exercise-video web page")
set(DRAVELLE_LINK_MAKER_IOS "https://apps.apple.com/artist/dravelle/id000000000" CACHE STRING "Maker's page in the App Store")
set(DRAVELLE_LINK_MAKER_OTHER "https://play.google.com/store/apps/developer?id=Dravelle" CACHE STRING "Maker's page in Google Play")
set(DRAVELLE_LINK_FULL_EDITION "https://play.google.com/store/apps/details?id=com.dravelle.full" CACHE STRING "Full edition's store page")
set(DRAVELLE_LINK_DEVICE_LOGIN "https://www.facebook.com/device" CACHE STRING "Page where the social login asks for its code")
set(DRAVELLE_POST_PICTURE "https://dravelle.example.com/icon.png" CACHE STRING "Picture link of the wall post")
set(DRAVELLE_POST_LINK "https://play.google.com/store/apps/details?id=com.dravelle" CACHE STRING "Store link of the wall post")
set(DRAVELLE_AD_BANNER_IOS "ios-banner-unit" CACHE STRING "Banner ad-unit id on iOS")
set(DRAVELLE_AD_INTERSTITIAL_IOS "ios-interstitial-unit" CACHE STRING "Interstitial ad-unit id on iOS")
set(DRAVELLE_AD_BANNER_OTHER "other-banner-unit" CACHE STRING "Banner ad-unit id on other systems")
set(DRAVELLE_AD_INTERSTITIAL_OTHER "other-interstitial-unit" CACHE STRING "Interstitial ad-unit id on other systems")
set(DRAVELLE_GRAPH_BASE "" CACHE STRING "Graph API base address; empty turns the social client off")
set(DRAVELLE_GRAPH_APP_ID "" CACHE STRING "Graph API app id")
set(DRAVELLE_GRAPH_CLIENT_TOKEN "" CACHE STRING "Graph API client token")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.hpp.in
  ${CMAKE_BINARY_DIR}/generated/build_settings.hpp @ONLY)
