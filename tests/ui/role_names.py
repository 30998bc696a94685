"""Role names as the tests spell them, whichever AT-SPI release reports them."""

# Newer AT-SPI (Debian 13) says "button" where older releases said "push button"; the tests use
# the older names.
OLDER_ROLE_NAMES = {"button": "push button"}


def role_name(node):
    name = node.getRoleName()
    return OLDER_ROLE_NAMES.get(name, name)
