# Signing (Authenticode, SHA-256): with NEMUSUZU_SIGN_PFX set, the build
# signs each file as it makes it (the program, then the package that carries
# it, then the setup program that carries the package), so the tests run on
# the signed set and nothing ships that they did not see. The settings come
# from the environment at the first configure (build_all passes them again
# when they are set); the password is only ever read from its file.
# Without a time-stamp server the signature carries the sources' time, so
# two signed builds of one commit are identical.
set(NEMUSUZU_SIGN_PFX "$ENV{NEMUSUZU_SIGN_PFX}" CACHE FILEPATH "PKCS#12 file to sign with; empty: unsigned")
set(NEMUSUZU_SIGN_PASSWORD_FILE "$ENV{NEMUSUZU_SIGN_PASSWORD_FILE}" CACHE FILEPATH "File holding the PKCS#12 password")
set(NEMUSUZU_SIGN_TIMESTAMP_URL "$ENV{NEMUSUZU_SIGN_TIMESTAMP_URL}" CACHE STRING "RFC 3161 time-stamp server; empty: none")
if(NEMUSUZU_SIGN_PFX)
  set(NEMUSUZU_SIGNED ON)
  # The environment sign-file.sh reads, as a command prefix.
  set(NEMUSUZU_SIGN_ENV ${CMAKE_COMMAND} -E env NEMUSUZU_FACTS_DIR=${NEMUSUZU_FACTS_DIR} NEMUSUZU_SIGN_PFX=${NEMUSUZU_SIGN_PFX}
    NEMUSUZU_SIGN_PASSWORD_FILE=${NEMUSUZU_SIGN_PASSWORD_FILE} NEMUSUZU_SIGN_TIMESTAMP_URL=${NEMUSUZU_SIGN_TIMESTAMP_URL}
    NEMUSUZU_SIGN_TIME=${NEMUSUZU_SOURCE_EPOCH})
else()
  set(NEMUSUZU_SIGNED OFF)
  set(NEMUSUZU_SIGN_ENV ${CMAKE_COMMAND} -E env NEMUSUZU_FACTS_DIR=${NEMUSUZU_FACTS_DIR})
endif()
