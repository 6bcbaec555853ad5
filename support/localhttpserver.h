#pragma once
// A local HTTP server on 127.0.0.1 (a port the system picks) that answers every request with
// one page, at once or after a delay, and keeps what it was sent. Header only, on Qt Network:
// what the tests and the benchmarks share, never part of the program. Nothing here reaches
// the network.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace support {

class LocalHttpServer {
 public:
  struct Request {
    std::string method, path, body;
  };
  std::vector<Request> requests;
  std::string reply = "<html><body>BLAST result</body></html>";
  int replyDelayMs = 0;
  std::function<void(const Request&)> onRequest;  // called as each request arrives

  LocalHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
    });
  }
  ~LocalHttpServer() { server_.close(); }
  bool listening() const { return server_.isListening(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()); }

 private:
  void serve(QTcpSocket* s) {
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
      *buffer += s->readAll();
      int end = buffer->indexOf("\r\n\r\n");
      if (end < 0) return;
      QByteArray head = buffer->left(end);
      qsizetype length = 0;
      for (const QByteArray& line : head.split('\n'))
        if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
      if (buffer->size() < end + 4 + length) return;
      Request r;
      QList<QByteArray> first = head.split('\n').front().trimmed().split(' ');
      r.method = first.value(0).toStdString();
      r.path = first.value(1).toStdString();
      r.body = buffer->mid(end + 4, length).toStdString();
      requests.push_back(r);
      if (onRequest) onRequest(r);
      QByteArray out = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                       QByteArray::number(qsizetype(reply.size())) + "\r\n\r\n" + QByteArray::fromStdString(reply);
      auto send = [s, out] {
        s->write(out);
        s->disconnectFromHost();
      };
      if (replyDelayMs > 0) QTimer::singleShot(replyDelayMs, s, send);
      else send();
    });
  }
  QTcpServer server_;
};

}  // namespace support
