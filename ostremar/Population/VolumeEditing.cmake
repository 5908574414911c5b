# Volume editing: grid fills and shape writers (sources, entry files, tests, Java files).
