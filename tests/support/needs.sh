#!/bin/sh
# needs.sh HOW PATH... -- COMMAND [ARG...]: runs COMMAND where every PATH exists (what another
# build tree makes, say); otherwise names the one missing and HOW it is made, and ends with 77;
# the tests run through it are skipped then (lok_add_tree_test in tests/CMakeLists.txt). Where
# LOK_EVERY_TREE_BUILT is set (./test.sh), a missing one fails instead.
how=$1
shift
while [ "$1" != -- ]; do
    if [ ! -e "$1" ]; then
        # ./test.sh builds every tree: there a missing one is a fault of the build.
        if [ -n "${LOK_EVERY_TREE_BUILT:-}" ]; then
            echo "$1 is missing, though every tree was built ($how)"
            exit 1
        fi
        echo "Skipped: $1 is missing ($how)"
        exit 77
    fi
    shift
done
shift
exec "$@"
