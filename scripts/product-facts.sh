# Sourced: the product's facts (version, names, folders, codes, installed
# files) as the build generated them from product/facts.json into
# BUILD_DIR/product/ (NEMUSUZU_FACTS_DIR names another folder). Also sets
# NEMUSUZU_FACTS_JSON and NEMUSUZU_FACTS_NSH, the same facts for Python and NSIS.
NEMUSUZU_FACTS_DIR=${NEMUSUZU_FACTS_DIR:-${BUILD_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}/product}
if [ ! -f "$NEMUSUZU_FACTS_DIR/facts.sh" ]; then
  echo "no $NEMUSUZU_FACTS_DIR/facts.sh: configure the build first" >&2
  return 1
fi
. "$NEMUSUZU_FACTS_DIR/facts.sh"
NEMUSUZU_FACTS_JSON=$NEMUSUZU_FACTS_DIR/facts.json
NEMUSUZU_FACTS_NSH=$NEMUSUZU_FACTS_DIR/facts.nsh
