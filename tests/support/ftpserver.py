# A local FTP server for the tests: serves ROOT on a free loopback port, which it prints as
# its first line, to a read-only account and a writable one. A file whose name ends in
# ".cut" breaks off after its first half, as a dropped connection would.
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, reader, reader_password, writer, writer_password = sys.argv[1:6]
logging.disable(logging.CRITICAL)


class CutFile:
    def __init__(self, real):
        self.real = real
        self.name = real.name
        self.left = max(1, len(real.read()) // 2)
        real.seek(0)

    def read(self, size=-1):
        if self.left <= 0:
            raise IOError('transfer broken off')
        data = self.real.read(min(self.left, size if size > 0 else self.left))
        self.left -= len(data)
        return data

    def close(self):
        self.real.close()

    @property
    def closed(self):
        return self.real.closed


class Filesystem(AbstractedFS):
    def open(self, filename, mode):
        f = super().open(filename, mode)
        return CutFile(f) if 'r' in mode and filename.endswith('.cut') else f


authorizer = DummyAuthorizer()
authorizer.add_user(reader, reader_password, root, perm="elr")
authorizer.add_user(writer, writer_password, root, perm="elradfmw")
handler = FTPHandler
handler.authorizer = authorizer
handler.abstracted_fs = Filesystem
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
